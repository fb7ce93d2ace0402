/*
 * Compares the map that goes through the kernel's scatter-gather list with the direct map, which
 * must hand out equal segments for the same range. The remaining tests make the kernel layer fail
 * and check the translated code, the reported place and that the map is left empty.
 */
#include "tDMATest.h"

#include "qxadub/protons/dma/linux-2.4K/tStandardDMAMap.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"

namespace {

using nQXVEXOR100::nQXADUB000::kDMAFromDevice;
using nQXVEXOR100::nQXADUB000::kDMAToDevice;
using nQXVEXOR100::nQXADUB000::tDirectDMAMap;
using nQXVEXOR100::nQXADUB000::tStandardDMAMap;
using qxtest::expectReport;
using qxtest::kPage;
using qxtest::segmentsOf;
using qxtest::tDMASegment;
using qxtest::tPageList;
using qxtest::tStatus;

constexpr const char* kFile = "qxadub/protons/dma/linux-2.4K/tStandardDMAMap";

class tStandardMaps : public qxtest::tDMATest {
protected:
    void SetUp() override {
        tDMATest::SetUp();
        pages_ = makePages(6);
    }
    void TearDown() override {
        destroyPages(pages_);
        tDMATest::TearDown();
    }
    tPageList pages_;
};

TEST_F(tStandardMaps, HandsOutTheSegmentsADirectMapWould) {
    tStatus status;
    tStandardDMAMap standard(&configuration_);
    tDirectDMAMap direct(&configuration_, status);
    // The second range starts 100 bytes into a page and so ends 100 bytes into the fifth, which
    // tests partial pages at both ends.
    for (const auto& [offset, size] : {std::pair<std::uint64_t, std::uint64_t>{0, 6 * kPage}, {100, 4 * kPage}}) {
        standard.load(pages_, offset, size, kDMAFromDevice, status);
        direct.load(pages_, offset, size, kDMAFromDevice, status);
        ASSERT_EQ(status.code, 0);
        EXPECT_EQ(segmentsOf(standard), segmentsOf(direct));
        EXPECT_EQ(standard.numSGLSegments(), direct.numSGLSegments());
        EXPECT_FALSE(standard.moreSGLSegments());
        EXPECT_EQ(standard.nextSGLSegment(), (tDMASegment{0, 0}));
        // Both maps are reused for the next range, so each is unloaded first.
        standard.unload();
        direct.unload();
        EXPECT_EQ(standard.numSGLSegments(), 0u);
    }
}

TEST_F(tStandardMaps, KernelCodesAreTranslatedAndTheMapIsUnloaded) {
    // The last three rows share the fallback -52008, among them the positive 7: a kernel code
    // other than success counts as a failure whatever its sign.
    const std::pair<std::int32_t, std::int64_t> table[] = {
        {-51000, -52013}, {-51009, -52005}, {-51101, -52006}, {-51104, -52010}, {-51106, -52031}, {-51150, -52003},
        {-51152, -52018}, {-51256, -52002}, {-51300, -52020}, {-51352, -52000}, {-51353, -52001}, {-51400, -52007},
        {-51401, -52024}, {-51405, -52023}, {-51409, -52019}, {-51001, -52008}, {-1, -52008},     {7, -52008},
    };
    tStandardDMAMap map(&configuration_);
    for (const auto& [kernel, reported] : table) {
        // The fault covers a single mapping, so it is armed again for each row.
        qxbench::failNextSGLMap(kernel);
        tStatus status(tStatus::kExtended);
        map.load(pages_, 0, kPage, kDMAToDevice, status);
        expectReport(status, reported, kFile, 79);
        EXPECT_EQ(map.getSize(), 0u) << kernel;
        EXPECT_FALSE(map.moreSGLSegments());
    }
    tStatus status(tStatus::kExtended);
    map.load(pages_, 0, 0, kDMAToDevice, status);  // the kernel layer's own refusal of an empty range
    expectReport(status, -52005, kFile, 79);
}

TEST_F(tStandardMaps, NoKernelListIsOutOfMemory) {
    tStandardDMAMap map(&configuration_);
    qxbench::failNthAllocation(1);
    tStatus status(tStatus::kExtended);
    map.load(pages_, 0, kPage, kDMAToDevice, status);
    expectReport(status, -52000, kFile, 40);
    EXPECT_EQ(map.numSGLSegments(), 0u);
}

}  // namespace
