/*
 * Checks that CoverageMapImageName puts ids into bands of sixty starting at 320: 320 to 379 give
 * the 358 map and 620 to 679 the 643 map. Any id below 320 or from 680 up, negatives included,
 * gives the NONE name.
 */
#include <gtest/gtest.h>

#include "views/CoverageMapImageName.h"

namespace {

TEST(CoverageMapImageNameTest, SixtyIdsPerMapAndNoneOutsideTheService) {
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {-5, "IDR_HELIORAYMAPNONE"}, {0, "IDR_HELIORAYMAPNONE"},   {319, "IDR_HELIORAYMAPNONE"},
        {320, "IDR_HELIORAYMAP358"}, {379, "IDR_HELIORAYMAP358"},  {380, "IDR_HELIORAYMAP402"},
        {439, "IDR_HELIORAYMAP402"}, {440, "IDR_HELIORAYMAP484"},  {500, "IDR_HELIORAYMAP525"},
        {560, "IDR_HELIORAYMAP609"}, {619, "IDR_HELIORAYMAP609"},  {620, "IDR_HELIORAYMAP643"},
        {679, "IDR_HELIORAYMAP643"}, {680, "IDR_HELIORAYMAPNONE"}, {65535, "IDR_HELIORAYMAPNONE"},
    };
    for (const auto& c : cases) EXPECT_EQ(CoverageMapImageName(c.id), c.name) << c.id;
}

}  // namespace
