// Needs a function of the bench and one of the virtual hardware, as a module object must not.
namespace qxbench {
void advanceClock(unsigned long nanoseconds);
}
namespace qxhw {
struct tProbeBoard {
    static int identity();
};
}  // namespace qxhw

int qxProbeNamesBench() {
    qxbench::advanceClock(1);
    return qxhw::tProbeBoard::identity();
}
