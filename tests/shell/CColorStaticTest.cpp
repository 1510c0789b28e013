#include <gtest/gtest.h>

#include "widgets/CColorStatic.h"

namespace {

TEST(CColorStatic, ShowsMarkupAsText) {
    const CColorStatic label(QStringLiteral("<b>Latitude:</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), QStringLiteral("<b>Latitude:</b>"));
}

}  // namespace
