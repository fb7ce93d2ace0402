// The plain build of a harness: no fuzzing engine, a few thousand inputs of seeded random bytes fed
// to the harness's entry, so that the test run covers the harness on every compiler and sanitizer.
// Files named on the command line are fed instead (an input a fuzzing run saved, replayed).
//
//     qxfuzz-control              the seeded inputs (count and seed: QXFUZZ_INPUTS, QXFUZZ_SEED;
//                                 QXFUZZ_LAST names a file that holds each input while it runs)
//     qxfuzz-control crash-1234   one saved input
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Each harness says how many inputs its plain run feeds and how long each is at most.
extern const std::size_t kPlainInputs;
extern const std::size_t kPlainInputBytes;

namespace {

std::size_t fromEnvironment(const char* name, std::size_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? static_cast<std::size_t>(std::strtoull(text, nullptr, 0)) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            std::ifstream file(argv[i], std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 2;
            }
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
        std::printf("%d input(s) replayed\n", argc - 1);
        return 0;
    }
    const std::size_t inputs = fromEnvironment("QXFUZZ_INPUTS", kPlainInputs);
    std::mt19937 random(static_cast<std::mt19937::result_type>(fromEnvironment("QXFUZZ_SEED", 0x43F0220)));
    std::vector<std::uint8_t> bytes;
    for (std::size_t n = 0; n < inputs; ++n) {
        bytes.resize(random() % (kPlainInputBytes + 1));
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        // The input that ends the process stays in the file, to be replayed.
        if (const char* last = std::getenv("QXFUZZ_LAST"); last != nullptr && *last != '\0') {
            std::ofstream file(last, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu seeded input(s) of at most %zu bytes\n", inputs, kPlainInputBytes);
    return 0;
}
