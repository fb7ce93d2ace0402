// The node-tree walk over 2048-byte images: which list head the selector picks, link kinds, the
// bounds of the memory, and the end of a cycle.
#include "source/qxkavp/kdx3/eeprom/tDrevokRootNode.h"

#include "support/catalogRecords.h"
#include "support/tBenchTest.h"
#include "support/tByteArrayEEPROM.h"
#include "support/tReport.h"

#include <qx/hw/calibrationImage.h>

#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokRootNode;
using qxhw::tCalibrationImage;

// A report is compared by code, source file and line, so moving a reporting statement in the
// walk's source means updating the line numbers expected here.
constexpr const char* kFile = "source/qxkavp/kdx3/eeprom/tDrevokRootNode";
// Failure has its own value because 0 is a valid answer: an empty list searched for id 0 gives 0
// with a clean status.
constexpr std::uint32_t kFailure = tDrevokRootNode::kFailure;
constexpr std::uint32_t kSize = 2048;  // the Zenk row's memory size

// The low two bits of a link give its kind: 2 is relative, 1 and 3 are refused, and the absolute
// kind is what remains. A link of 0 ends the list.
std::uint16_t abs(std::uint32_t to) { return tCalibrationImage::absoluteLink(to); }
std::uint16_t rel(std::uint32_t from, std::uint32_t to) { return tCalibrationImage::relativeLink(from, to); }

class tDrevokRootNodeTest : public tBenchTest {};

TEST_F(tDrevokRootNodeTest, FindNodeTable) {
    struct tCase {
        const char* name;
        // Draws the tree into a blank image of kSize bytes. Later puts overwrite earlier ones,
        // which several rows use to spoil one word of a valid tree.
        std::function<void(tCalibrationImage&)> draw;
        std::uint32_t id;
        std::uint32_t found;
        tReport report;
    };
    const tCase cases[] = {
        {"selector bit 0 clear takes list head 0",
         [](tCalibrationImage& m) {
             // The arguments are the selector's address, its bit 0, and the two list heads. Id 1
             // sits on list 0 alone, so following the other head would miss it.
             m.putTree(0x18, false, 0x40, 0x80);
             m.putNodeHeader(0x40, 0, 1);
             m.putNodeHeader(0x80, 0, 2);
         },
         1, 0x40, kClean},
        {"selector bit 0 set takes list head 1",
         [](tCalibrationImage& m) {
             // The ids are swapped against the row above, so that again just one of the two lists
             // can give the answer.
             m.putTree(0x18, true, 0x40, 0x80);
             m.putNodeHeader(0x40, 0, 2);
             m.putNodeHeader(0x80, 0, 1);
         },
         1, 0x80, kClean},
        {"only bit 0 of the selector counts",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0x80);
             // Overwrites the selector word with every bit set except bit 0. It has to come after
             // putTree, which writes the same word.
             m.putU32(0x18, 0xFFFFFFFE);
             m.putNodeHeader(0x40, 0, 1);
         },
         1, 0x40, kClean},
        {"empty list, id 1",
         [](tCalibrationImage& m) { m.putTree(0x18, false, 0, 0); },
         1,
         kFailure,
         {-50152, kFile, 159}},
        {"empty list, id 0", [](tCalibrationImage& m) { m.putTree(0x18, false, 0, 0); }, 0, 0, kClean},
        {"absolute links walk the list",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             // The list goes up to 0x100 and back down to 0x60, so the walk may not rely on rising
             // addresses.
             m.putNodeHeader(0x40, abs(0x100), 5);
             m.putNodeHeader(0x100, abs(0x60), 6);
             m.putNodeHeader(0x60, 0, 1);
         },
         1, 0x60, kClean},
        {"relative link 0x0012 from 0x40 leads to 0x50",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             // 0x0012 splits into kind 2 and offset 0x10, and 0x40 + 0x10 = 0x50.
             m.putNodeHeader(0x40, 0x0012, 5);
             m.putNodeHeader(0x50, 0, 1);
         },
         1, 0x50, kClean},
        {"relative links add to the node's own address",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             m.putNodeHeader(0x40, rel(0x40, 0x200), 5);
             // The second hop counts from 0x200, not from the list's first node. The last header
             // takes 0x7FC to 0x7FF and so ends exactly at the memory's end, which is still
             // allowed.
             m.putNodeHeader(0x200, rel(0x200, 0x7FC), 6);
             m.putNodeHeader(0x7FC, 0, 1);
         },
         1, 0x7FC, kClean},
        {"link kind 1",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             // The low two bits of 0x0011 are 1, a kind the walk refuses before it goes to any
             // target.
             m.putNodeHeader(0x40, 0x0011, 5);
         },
         1,
         kFailure,
         {-50152, kFile, 151}},
        {"link kind 3",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             // 0x0053 is 0x50 with kind 3. A node with the wanted id waits at 0x50, so a walk that
             // dropped the kind bits and took the rest as an address would find it and fail this
             // row.
             m.putNodeHeader(0x40, 0x0053, 5);
             m.putNodeHeader(0x50, 0, 1);
         },
         1,
         kFailure,
         {-50152, kFile, 151}},
        {"the list ends without the id",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             m.putNodeHeader(0x40, abs(0x60), 5);
             m.putNodeHeader(0x60, 0, 6);
         },
         1,
         kFailure,
         {-50152, kFile, 159}},
        {"a cycle without the id ends at the bound",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             // The two nodes point at each other. Running into the bound gives the same report as
             // a list that ends without the id.
             m.putNodeHeader(0x40, abs(0x60), 5);
             m.putNodeHeader(0x60, abs(0x40), 6);
         },
         1,
         kFailure,
         {-50152, kFile, 159}},
        {"a node that links to itself ends at the bound",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             // The offset is 0, but the kind bits make the link 0x0002, so it does not read as the
             // end of the list.
             m.putNodeHeader(0x40, rel(0x40, 0x40), 5);
         },
         1,
         kFailure,
         {-50152, kFile, 159}},
        {"a list head at the memory size",
         [](tCalibrationImage& m) { m.putTree(0x18, false, kSize, 0); },
         1,
         kFailure,
         {-50152, kFile, 112}},
        {"a list head whose header passes the end",
         [](tCalibrationImage& m) { m.putTree(0x18, false, kSize - 2, 0); },
         1,
         kFailure,
         {-50152, kFile, 122}},
        {"a link whose header passes the end",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             // The target lies far beyond the 2048 bytes, yet the link itself is well formed, so
             // the refusal comes from the bounds check and not from the kind check.
             m.putNodeHeader(0x40, abs(0xFFFC), 5);
         },
         1,
         kFailure,
         {-50152, kFile, 122}},
        {"a relative link past the end",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x7F0, 0);
             // Kind 2 with offset 0xFFFC: 0x7F0 + 0xFFFC = 0x107EC. Cut to 16 bits this would be
             // 0x07EC, inside the memory, so the sum must be kept wider for the bounds check to
             // refuse it.
             m.putNodeHeader(0x7F0, 0xFFFE, 5);
         },
         1,
         kFailure,
         {-50152, kFile, 122}},
        {"a selector address past the end",
         [](tCalibrationImage& m) {
             m.putTree(0x18, false, 0x40, 0);
             // Replaces the selector address that putTree wrote at byte 12. Adding the word's four
             // bytes to 0xFFFFFFFE in 32 bits would wrap to 2, so the bounds check must hold
             // without that sum.
             m.putU32(12, 0xFFFFFFFE);
         },
         1,
         kFailure,
         {-50152, kFile, 122}},
        {"an erased memory", [](tCalibrationImage&) {}, 1, kFailure, {-50152, kFile, 122}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image stands for an erased memory, which is why the last row draws nothing.
        tCalibrationImage image(kSize);
        c.draw(image);
        tByteArrayEEPROM memory(image.bytes());
        tStatus2 status;
        // The last argument chooses direct reads (false) or cached ones (true).
        tDrevokRootNode root(&memory, &catalog::zenkRow(), status, false);
        EXPECT_EQ(root.findNode(c.id, status), c.found);
        EXPECT_EQ(reportOf(status), c.report);
        // Holds for the refused rows too: a bad address must be caught before the read, not after
        // it.
        EXPECT_LE(memory.reachedEnd, kSize);
    }
}

// The fixed words (selector address and both list heads, up to byte 24) are read from a memory that
// ends right after them; one byte less and the walk refuses before reading them.
TEST_F(tDrevokRootNodeTest, TheFixedWordsMayEndAtTheMemorysEnd) {
    // With 24 bytes the fixed words are read and the list head, 24, is then refused for lying at
    // the memory's size. With 23 the refusal comes earlier and from another line.
    const std::pair<std::uint32_t, tReport> cases[] = {{24, {-50152, kFile, 112}}, {23, {-50152, kFile, 122}}};
    for (const auto& [size, report] : cases) {
        SCOPED_TRACE(size);
        // The size is changed in local copies, so the shared catalog row stays as it is. The
        // copies are declared before the root node that points to them and outlive it.
        nQXVEXORLP100::tEEPROMCaps storage = *catalog::zenkRow().eeprom;
        storage.storageSize = size;
        nQXVEXORLP100::tDeviceCaps row = catalog::zenkRow();
        row.eeprom = &storage;
        // The image has 24 bytes in both rounds, so the refusal at 23 comes from the row's stated
        // size and not from a missing byte.
        tCalibrationImage image(24);
        // The selector goes to bytes 8 to 11, just below the fixed words, because nothing else
        // fits in so small an image.
        image.putTree(8, false, 24, 0);  // list head 0 at the memory's end
        tByteArrayEEPROM memory(image.bytes());
        tStatus2 status;
        tDrevokRootNode root(&memory, &row, status, false);
        EXPECT_EQ(root.findNode(1, status), kFailure);
        EXPECT_EQ(reportOf(status), report);
    }
}

// The bound holds the walk to a few hundred node reads, not one per byte of a long cycle.
TEST_F(tDrevokRootNodeTest, ACycleEndsAfterTheNodeBound) {
    tCalibrationImage image(kSize);
    image.putTree(0x18, false, 0x40, 0);
    image.putNodeHeader(0x40, abs(0x40), 5);
    tByteArrayEEPROM memory(image.bytes());
    tStatus2 status;
    tDrevokRootNode root(&memory, &catalog::zenkRow(), status, false);
    // Taken after construction, so that the difference counts the walk's reads alone.
    const int before = memory.directReads;
    EXPECT_EQ(root.findNode(1, status), kFailure);
    // Three words for the list head, then two per node.
    EXPECT_EQ(memory.directReads - before, 3 + 2 * static_cast<int>(tDrevokRootNode::kMaximumNodes));
}

TEST_F(tDrevokRootNodeTest, CachedReadsUseTheImageAndDirectReadsTheDevice) {
    tCalibrationImage image(kSize);
    image.putTree(0x18, false, 0x40, 0);
    image.putNodeHeader(0x40, 0, 1);
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached);
        // A new memory for each round starts both counters at zero.
        tByteArrayEEPROM memory(image.bytes());
        tStatus2 status;
        tDrevokRootNode root(&memory, &catalog::zenkRow(), status, cached);
        EXPECT_EQ(root.findNode(1, status), 0x40u);
        // One counter must move and the other must stay at zero, so a walk that mixed the two
        // kinds of read would fail.
        EXPECT_EQ(memory.cachedReads > 0, cached);
        EXPECT_EQ(memory.directReads > 0, !cached);
    }
}

TEST_F(tDrevokRootNodeTest, ANullMemoryAndAnIncomingError) {
    tStatus2 status;
    tDrevokRootNode root(nullptr, &catalog::zenkRow(), status, false);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kFile, 45}));
    // The constructor's error is still in the status, so even id 0 gets kFailure.
    EXPECT_EQ(root.findNode(0, status), kFailure);
    // A walk on a fresh status reaches the first read, which reports the missing memory.
    tStatus2 walk;
    EXPECT_EQ(root.findNode(1, walk), kFailure);
    EXPECT_EQ(reportOf(walk), (tReport{-50004, kFile, 45}));

    tCalibrationImage image(kSize);
    image.putTree(0x18, false, 0x40, 0);
    image.putNodeHeader(0x40, 0, 1);
    tByteArrayEEPROM memory(image.bytes());
    tStatus2 failed;
    failed.setCode(-1, "test", "test", 1);
    tDrevokRootNode other(&memory, &catalog::zenkRow(), failed, false);
    EXPECT_EQ(other.findNode(1, failed), kFailure);
    // Covers construction as well as the walk, since the status had failed before either.
    EXPECT_EQ(memory.directReads, 0);
    EXPECT_EQ(failed.getCode(), -1);
}


// Without a catalog row the memory has no size: the walk refuses before it reads. A node header that
// cannot be read ends the walk with kFailure, even for id 0.
TEST_F(tDrevokRootNodeTest, AMemoryWithoutSizeOrAnUnreadableNodeFindsNothing) {
    tCalibrationImage image(kSize);
    image.putTree(0x18, false, 0x40, 0);
    image.putNodeHeader(0x40, 0, 1);
    tByteArrayEEPROM memory(image.bytes());
    tStatus2 status;
    // A null row is accepted at construction. The missing size shows when the walk checks its
    // first word against the bounds.
    tDrevokRootNode sizeless(&memory, nullptr, status, false);
    EXPECT_EQ(sizeless.findNode(1, status), kFailure);
    EXPECT_EQ(reportOf(status), (tReport{-50152, kFile, 122}));
    EXPECT_EQ(memory.directReads, 0);

    // The row still states 2048 bytes, so the walk's own bounds check passes and the error comes
    // from the memory's read. The selector and list heads lie below 0x41 and stay readable.
    memory.bytes().resize(0x41);  // the header's link word is cut
    tStatus2 walk;
    tDrevokRootNode root(&memory, &catalog::zenkRow(), walk, false);
    // Id 0 is the telling case: a zero left by the failed read would match it, so the walk has to
    // look at the status before it compares.
    EXPECT_EQ(root.findNode(0, walk), kFailure);
    EXPECT_EQ(reportOf(walk), (tReport{-50007, "tests/support/tByteArrayEEPROM", 1}));
}

// The selector word may be the memory's last four bytes; one byte further and the walk refuses it
// before reading it.
TEST_F(tDrevokRootNodeTest, TheSelectorWordMayEndAtTheMemorysEnd) {
    const struct {
        std::uint32_t selectorAddress;
        std::uint32_t found;
        tReport report;
    } cases[] = {{kSize - 4, 0x80, kClean}, {kSize - 3, kFailure, {-50152, kFile, 122}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selectorAddress);
        tCalibrationImage image(kSize);
        // The selector's bit is set and id 1 is on list 1 alone, so finding 0x80 proves that the
        // word at the very end was really read.
        image.putTree(kSize - 4, true, 0x40, 0x80);
        // Changes just the address of the selector. The word itself stays at kSize - 4 in both
        // rounds.
        image.putU32(12, c.selectorAddress);
        image.putNodeHeader(0x40, 0, 2);
        image.putNodeHeader(0x80, 0, 1);
        tByteArrayEEPROM memory(image.bytes());
        tStatus2 status;
        tDrevokRootNode root(&memory, &catalog::zenkRow(), status, false);
        EXPECT_EQ(root.findNode(1, status), c.found);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_LE(memory.reachedEnd, kSize);
    }
}

}  // namespace
}  // namespace qxtest
