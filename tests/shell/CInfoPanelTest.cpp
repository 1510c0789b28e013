// The information panel in a created main frame, driven through the frame's SetInfo services.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <functional>
#include <string>
#include <vector>

#include "shell/CInfoPanel.h"
#include "shell/InfoPanelColors.h"
#include "tests/shell/FrameTestFixture.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PaintCounter.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/TextContrast.h"

namespace {

using CInfoPanelTest = FrameTestFixture<>;

// Builds the fifteen navigation texts in the order SetInfoNavigation takes them. Only the status,
// the age and the seconds vary, at indices 11, 12 and 13; the rest stay fixed so the tests can
// look for them, for example "12.5" coming back as "12.5 m".
std::vector<QString> NavigationTexts(const QString& status, const QString& age, const QString& seconds) {
    return {"12.5", "N 45 30.0", "W 73 34.0", "",     "7", "11",    "6",   "1.9",
            "1.1",  "1.5",       "Fixed",     status, age, seconds, "2200"};
}

// Reads one value the panel shows now, and returns "<missing>" rather than indexing past a block
// or row the section lacks. The section index itself is not checked, so callers pass one of the
// InfoPanelModel section constants.
std::string Value(const CInfoPanel& panel, int section, size_t block, size_t row) {
    const InfoPanelSection& shown = panel.Shown()[size_t(section)];
    if (block >= shown.blocks.size() || row >= shown.blocks[block].size()) return "<missing>";
    return shown.blocks[block][row].value;
}

// Each case reads its value, makes one SetInfo call, then reads again, all on the same frame in
// the listed order. Earlier cases therefore set up later ones: the base-mode case expects "RTCM3"
// before its call because the corrections case ran first.
TEST_F(CInfoPanelTest, EachServiceChangesWhatThePanelShows) {
    CInfoPanel& panel = *MainFrameTestProbe(*frame).GetInfoPanel();
    struct Case {
        const char* what;
        std::function<void()> call;
        std::function<std::string()> shown;
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"corrections", [&] { frame->SetInfoCorrections("RTCM3"); },
         [&] { return Value(panel, InfoPanelModel::kRoverBase, 0, 1); }, "none", "RTCM3"},
        {"rtk mode as base", [&] { frame->SetInfoRtkMode(true, "BASE"); },
         [&] { return panel.Shown()[0].title + "|" + Value(panel, InfoPanelModel::kRoverBase, 0, 1); },
         "Rover Info|RTCM3", "Base Info|BASE"},
        {"navigation", [&] { frame->SetInfoNavigation(NavigationTexts("Nav valid 3D", "12.9", "48600")); },
         [&] {
             // Four places are read at once: the first text shown as "12.5 m", a satellites value
             // taken from index 7, the seconds in the Time section, and the first row's image,
             // which turns from the OFF resource to the ON one.
             return Value(panel, InfoPanelModel::kRoverBase, 1, 2) + "|" +
                    Value(panel, InfoPanelModel::kSatellites, 1, 0) + "|" +
                    Value(panel, InfoPanelModel::kTime, 0, 0) + "|" + panel.Shown()[1].blocks[0][0].image;
         },
         "|||res://IDR_NAVIGATION_HELIORAY_OFF", "12.5 m|1.9|48600|res://IDR_NAVIGATION_HELIORAY_ON"},
        {"age limit", [&] { frame->SetInfoAgeLimit("60"); },
         [&] {
             // The reading sends navigation again so the age bar is laid out against the current
             // limit. With the same age of 12.9, doubling the high end from 30 to 60 halves the
             // position from 56 to 28.
             frame->SetInfoNavigation(NavigationTexts("", "12.9", "48600"));
             const InfoPanelSection::AgeBar& bar = *panel.Shown()[1].ageBar;
             return bar.highText + "|" + std::to_string(bar.position);
         },
         "30|56", "60|28"},
        {"network id", [&] { frame->SetInfoNetworkId("17"); }, [&] { return panel.Model().GetNetworkId(); },
         "", "17"},
        {"radio mode", [&] { frame->SetInfoRadioMode("TX"); }, [&] { return panel.Model().GetRadioMode(); },
         "", "TX"},
        {"radio channel", [&] { frame->SetInfoRadioChannel("4"); },
         [&] { return panel.Model().GetRadioChannel(); }, "", "4"},
    };
    // EXPECT rather than ASSERT, so one failing case does not stop the rest; each failure is
    // labelled with its case's name.
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown(), c.before) << c.what;
        c.call();
        EXPECT_EQ(c.shown(), c.after) << c.what;
    }
}

// After each change, the panel's image and tooltip are compared with a full redraw at the same
// size. Any section kept from an earlier paint that differs from a fresh one shows up as a changed
// image or tip.
TEST_F(CInfoPanelTest, AfterEachChangeThePanelLooksAsOneThatShowedItFromTheStart) {
    CInfoPanel& panel = *MainFrameTestProbe(*frame).GetInfoPanel();
    // One change after another, each drawn before the next; the time, the navigation status and a
    // long corrections line that is cut.
    const std::vector<std::function<void()>> changes = {
        [&] { frame->SetInfoNavigation(NavigationTexts("Nav valid 3D", "1.0", "48600")); },
        [&] { frame->SetInfoNavigation(NavigationTexts("Nav valid 3D", "1.0", "48601")); },
        [&] { frame->SetInfoNavigation(NavigationTexts("RTK float", "2.0", "48602")); },
        [&] { frame->SetInfoCorrections("NTRIP A-VERY-LONG-MOUNTPOINT-NAME-THAT-IS-CUT: 1.2 s"); },
        [&] { frame->SetInfoCorrections("RTCM3"); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        const QImage drawn = panel.grab().toImage();
        // The tooltip at a quarter of the width and half the height is compared too, so a tip
        // region left from an earlier layout would also differ.
        const QString tip = panel.ToolTipAt(QPoint(panel.width() / 4, panel.height() / 2));
        // A size it never had draws everything afresh; back at its size, it must look the same.
        const QSize size = panel.size();
        // The grab at the wider size makes the panel really paint there; after resizing back it
        // paints everything again for the comparison.
        panel.resize(size.width() + 1, size.height());
        panel.grab();
        panel.resize(size);
        EXPECT_EQ(panel.grab().toImage(), drawn) << "change " << i;
        EXPECT_EQ(panel.ToolTipAt(QPoint(panel.width() / 4, panel.height() / 2)), tip) << "change " << i;
    }
}

TEST_F(CInfoPanelTest, GreyLabelsReadAsBodyTextOnTheWholeOfTheirSectionsGradient) {
    CInfoPanel& panel = *MainFrameTestProbe(*frame).GetInfoPanel();
    // Navigation is set so that the sections carry labels and values to draw.
    frame->SetInfoNavigation(NavigationTexts("Nav valid 3D", "12.9", "48600"));
    for (const QColor& background : {InfoPanelColors::kBodyTop, InfoPanelColors::kBodyBottom})
        EXPECT_GE(ContrastRatio(InfoPanelColors::kLabel, background), 4.5) << background.name().toStdString();
    // That grey is what the panel draws its labels with.
    frame->resize(1100, 830);
    frame->show();
    PumpEvents();
    // Converted to RGB32 so that pixel() gives opaque colours that compare exactly with kLabel.
    const QImage picture = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int labelPixels = 0;
    // Counts only the pixels that exactly match the label grey; one is enough to show the labels
    // are drawn in it.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (QColor::fromRgb(picture.pixel(x, y)) == InfoPanelColors::kLabel) ++labelPixels;
    EXPECT_GT(labelPixels, 0);
}

TEST_F(CInfoPanelTest, ANonNumericAgeOrTimeShowsThePlaceholderReading) {
    CInfoPanel& panel = *MainFrameTestProbe(*frame).GetInfoPanel();
    // "nan" and "inf" cannot be read as numbers: the age bar goes to position 5 and the clock to
    // 0:00.
    frame->SetInfoNavigation(NavigationTexts("", "nan", "inf"));
    EXPECT_EQ(panel.Shown()[1].ageBar->position, 5);
    EXPECT_EQ(panel.Model().ClockReading().hour, 0);
    EXPECT_EQ(panel.Model().ClockReading().minute, 0);
    // An age far beyond any limit and a negative time give position 0 and minute 0.
    frame->SetInfoNavigation(NavigationTexts("", "99999999999999999999", "-5"));
    EXPECT_EQ(panel.Shown()[1].ageBar->position, 0);
    EXPECT_EQ(panel.Model().ClockReading().minute, 0);
}

// At 1100 pixels wide, the NTRIP client's line with a long mountpoint leaves room for the time.
TEST_F(CInfoPanelTest, ALongCorrectionsLineIsCutAndShownWholeAsATip) {
    CInfoPanel& panel = *MainFrameTestProbe(*frame).GetInfoPanel();
    frame->resize(1100, 830);
    frame->show();
    frame->SetInfoNavigation(NavigationTexts("Nav valid 3D", "12.9", "48600"));
    frame->SetInfoNtripCorrections(QStringLiteral("NTRIP MOUNT: 1.2 s"));
    panel.grab();
    // Width drawn with the short line, the baseline for the growth checked below.
    const int shortWidth = panel.DrawnWidth();
    EXPECT_EQ(panel.ToolTipAt(panel.rect().center()), QString()) << "nothing cut, no tip";

    const QString whole = QStringLiteral("NTRIP NRT_RTCM32_MSM7_GNSS1: 12.3 s");
    frame->SetInfoNtripCorrections(whole);
    panel.grab();
    EXPECT_LE(panel.DrawnWidth(), panel.width()) << "the Time section stays on the window";
    // The line's growth in the panel's own font. For example, if the long line is 120 px wider,
    // the panel must grow by less than 120 px, which happens only when the line is cut.
    const int textGrowth = panel.fontMetrics().horizontalAdvance(whole) -
                           panel.fontMetrics().horizontalAdvance(QStringLiteral("NTRIP MOUNT: 1.2 s"));
    EXPECT_LT(panel.DrawnWidth() - shortWidth, textGrowth) << "the panel grows less than the line";
    // The tip lies over the value, under "Corrections:" in the first section.
    QPoint over;
    // Scans the left quarter column by column, top to bottom, stopping at the first point that has
    // any tip.
    for (int x = 0; x < panel.width() / 4 && over.isNull(); ++x)
        for (int y = 0; y < panel.height() && over.isNull(); ++y)
            if (!panel.ToolTipAt(QPoint(x, y)).isEmpty()) over = QPoint(x, y);
    EXPECT_EQ(panel.ToolTipAt(over), whole);
    // A real ToolTip help event sent to the panel shows that the same text reaches QToolTip, not
    // only ToolTipAt.
    QHelpEvent help(QEvent::ToolTip, over, panel.mapToGlobal(over));
    QApplication::sendEvent(&panel, &help);
    EXPECT_EQ(QToolTip::text(), whole);
    // The picture is saved only when the variable names a folder; the checks do not depend on it.
    const QString folder = qEnvironmentVariable("TESSAVIEW_VIEW_PICTURES");
    if (!folder.isEmpty()) frame->grab().save(folder + QStringLiteral("/info-panel-long-mountpoint.png"));
}

// The receiver's own long texts (its status and summary, a position in degrees, minutes and
// seconds) with a corrections line: at 1100 x 830 every section, "Time in UTC" last, stays
// on the panel, and each value cut for it is shown whole as a tip.
TEST_F(CInfoPanelTest, EverySectionStaysOnThePanelAt1100WithTheReceiversLongTexts) {
    CInfoPanel& panel = *MainFrameTestProbe(*frame).GetInfoPanel();
    frame->resize(1100, 830);
    frame->show();
    const QString summary = QStringLiteral("No Advanced Summary Status Available (refer to the ICD)");
    // Indices 1, 2 and 10 are replaced below with longer texts so that those values need cutting
    // as well.
    std::vector<QString> texts = NavigationTexts(summary, QStringLiteral("0.0"), QStringLiteral("345603"));
    texts[1] = QString::fromLatin1("N  46\xb0 56' 52.8000\"");
    texts[2] = QString::fromLatin1("E   7\xb0 26' 50.6400\"");
    texts[10] = QStringLiteral("Nav OK: non-differential: 2D:");
    frame->SetInfoNavigation(texts);
    const struct {
        const char* what;
        std::function<void()> show;
    } kCases[] = {
        {"the receiver's corrections",
         [&] { frame->SetInfoCorrections(QStringLiteral("RTCM3 MSM7 (1077, 1087)")); }},
        {"the NTRIP client's line",
         [&] { frame->SetInfoNtripCorrections(QStringLiteral("NTRIP NRT_RTCM32_MSM7_GNSS1: 12.3 s")); }},
    };
    // Navigation is set once; each case changes only the corrections source and then repeats the
    // same checks.
    for (const auto& c : kCases) {
        c.show();
        // After show, the panel may need more events before its first real paint; grabbing until
        // DrawnWidth is positive waits for that paint, and ASSERT ends the test if it never comes.
        ASSERT_TRUE(PumpUntil([&] {
            panel.grab();
            return panel.DrawnWidth() > 0;
        }));
        EXPECT_LE(panel.DrawnWidth(), panel.width()) << c.what << ": \"Time in UTC\" is cut";
        bool summaryTip = false;
        // Every second column and every row is searched for a tip equal to the whole summary.
        for (int x = 0; x < panel.width() && !summaryTip; x += 2)
            for (int y = 0; y < panel.height() && !summaryTip; ++y)
                summaryTip = panel.ToolTipAt(QPoint(x, y)) == summary;
        EXPECT_TRUE(summaryTip) << c.what << ": the summary cut shows whole as a tip";
    }
    const QString folder = qEnvironmentVariable("TESSAVIEW_VIEW_PICTURES");
    if (!folder.isEmpty()) frame->grab().save(folder + QStringLiteral("/info-panel-1100x830.png"));
}

// The clock's hands, drawn over the face: where a hand lies the pixel is the hand's grey.
TEST(CInfoPanelClockTest, ClockHandsFollowTheGpsTime) {
    ScriptedPrompter prompter;
    // The panel is built alone, with a scripted prompter and no frame around it.
    CInfoPanel panel(prompter);
    panel.resize(1600, 70);
    const QColor hand(0x7E, 0x7E, 0x7E);
    struct Case {
        const char* seconds;
        QPoint onHand;
        QPoint offHand;
    };
    // 345600 s: midnight, both hands up; 48600 s: 13:30, the minute hand down.
    const std::vector<Case> cases = {{"345600", {0, -14}, {0, 14}}, {"48600", {0, 14}, {0, -14}}};
    for (const Case& c : cases) {
        // All texts stay empty except the seconds, so only the clock differs between the two
        // cases.
        std::vector<std::string> texts(InfoPanelModel::kNavigationTextCount);
        texts[13] = c.seconds;
        panel.SetNavigation(texts);
        const QImage image = panel.grab().toImage();
        // Keeps the points read below inside the grabbed image.
        ASSERT_TRUE(image.rect().contains(panel.ClockRect())) << c.seconds;
        const QPoint centre = panel.ClockRect().center();
        // The points 14 pixels above and below the centre. At 48600 s, 13.5 hours, the minute hand
        // points down, so the lower point is on it and the upper one is not.
        EXPECT_EQ(QColor(image.pixel(centre + c.onHand)), hand) << c.seconds;
        EXPECT_NE(QColor(image.pixel(centre + c.offHand)), hand) << c.seconds;
    }
}


TEST(CInfoPanelRepaintTest, TheSameValuesAgainDrawNothingNewAndAChangedOneDraws) {
    ScriptedPrompter prompter;
    CInfoPanel panel(prompter);
    panel.resize(1600, 70);
    panel.show();
    PaintCounter counter(panel);
    std::vector<std::string> texts(InfoPanelModel::kNavigationTextCount);
    texts[13] = "48600";
    panel.SetNavigation(texts);
    // Waits for the first paint, then drains any further ones so that painted is a settled count.
    ASSERT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
    PumpEvents();
    const int painted = counter.paints;
    // The same navigation again, and "none" twice, which the panel already shows: none of these
    // may schedule a paint.
    panel.SetNavigation(texts);
    panel.SetCorrections("none");
    panel.SetCorrections("none");
    PumpEvents();
    const int afterSame = counter.paints;
    texts[13] = "48601";
    panel.SetNavigation(texts);
    // A changed second must lead to a new paint; the earlier count is checked after it.
    EXPECT_TRUE(PumpUntil([&] { return counter.paints > afterSame; }));
    // "none" is what the panel showed before: only a changed value draws.
    EXPECT_EQ(afterSame, painted);
}

}  // namespace


// The panel covers its whole area at each paint, so what lies under it is not drawn again first.
TEST(CInfoPanelRepaintTest, AChangedValueRepaintsThePanelAloneNotTheWidgetUnderIt) {
    ScriptedPrompter prompter;
    QWidget holder;
    holder.resize(1600, 70);
    // The holder owns the panel through its parent, so the panel is deleted with the holder.
    auto* panel = new CInfoPanel(prompter, &holder);
    panel->resize(holder.size());
    holder.show();
    PaintCounter panelPaints(*panel);
    PaintCounter holderPaints(holder);
    std::vector<std::string> texts(InfoPanelModel::kNavigationTextCount);
    texts[13] = "48600";
    panel->SetNavigation(texts);
    ASSERT_TRUE(PumpUntil([&] { return panelPaints.paints > 0; }));
    PumpEvents();
    const int panelBefore = panelPaints.paints;
    const int holderBefore = holderPaints.paints;
    texts[13] = "48601";
    panel->SetNavigation(texts);
    ASSERT_TRUE(PumpUntil([&] { return panelPaints.paints > panelBefore; }));
    PumpEvents();
    // The holder must not have painted again for the panel's change.
    EXPECT_EQ(holderPaints.paints, holderBefore);
}

// A changed value draws its own section again; the others are painted as they were drawn, and the
// panel looks as one drawn afresh with the same values.
TEST(CInfoPanelRepaintTest, AChangedTimeDrawsItsSectionAloneAfreshAndLooksAsAFreshPanel) {
    ScriptedPrompter prompter;
    CInfoPanel panel(prompter);
    panel.resize(1400, 70);
    std::vector<std::string> texts(InfoPanelModel::kNavigationTextCount);
    texts[0] = "12.5";
    texts[1] = "N 45 30.0";
    texts[11] = "Nav valid 3D";
    texts[13] = "48600";
    texts[14] = "2200";
    panel.SetNavigation(texts);
    panel.SetCorrections("NTRIP A-VERY-LONG-MOUNTPOINT-NAME-THAT-IS-CUT: 1.2 s");
    // The first grab draws every section, so the count taken after it is the baseline.
    panel.grab();
    const int drawnBefore = panel.SectionsDrawn();
    texts[13] = "48601";
    panel.SetNavigation(texts);
    const QImage kept = panel.grab().toImage();
    // Only the Time section is drawn again for the new second.
    EXPECT_EQ(panel.SectionsDrawn(), drawnBefore + 1);

    // A new panel of the same size gets the same values in the same order; texts already holds
    // "48601".
    CInfoPanel fresh(prompter);
    fresh.resize(panel.size());
    fresh.SetNavigation(texts);
    fresh.SetCorrections("NTRIP A-VERY-LONG-MOUNTPOINT-NAME-THAT-IS-CUT: 1.2 s");
    EXPECT_EQ(fresh.grab().toImage(), kept);
    EXPECT_EQ(fresh.ClockRect(), panel.ClockRect());
    const QPoint onCut(panel.width() / 8, panel.height() / 2);
    // At an eighth of the width, mid height, both panels must give the same tip for the cut
    // corrections line.
    EXPECT_EQ(fresh.ToolTipAt(onCut), panel.ToolTipAt(onCut));
}

// On a panel too narrow for its values, each paint finds how far they give way: a new time draws
// its section once, not once per width tried, and the panel looks as one drawn afresh.
TEST(CInfoPanelRepaintTest, OnANarrowPanelANewTimeDrawsItsSectionOnceAndLooksAsAFreshPanel) {
    ScriptedPrompter prompter;
    const QString summary = QStringLiteral("No Advanced Summary Status Available (refer to the ICD)");
    std::vector<std::string> texts(InfoPanelModel::kNavigationTextCount);
    texts[0] = "12.5";
    texts[1] = "N 45 30.0";
    texts[10] = "Nav OK: non-differential: 2D:";
    texts[11] = summary.toStdString();
    texts[13] = "48600";
    texts[14] = "2200";
    // Both panels get the same 1000-pixel width and the same values in the same order, so their
    // layouts can be compared.
    const auto fill = [&](CInfoPanel& panel) {
        panel.resize(1000, 70);
        panel.SetNavigation(texts);
        panel.SetCorrections("NTRIP A-VERY-LONG-MOUNTPOINT-NAME-THAT-IS-CUT: 1.2 s");
    };
    CInfoPanel panel(prompter);
    fill(panel);
    panel.grab();
    ASSERT_LE(panel.DrawnWidth(), panel.width());
    bool cut = false;
    // Scans mid-height every second column for any tip, which shows that some value was cut to
    // fit.
    for (int x = 0; x < panel.width() && !cut; x += 2) cut = !panel.ToolTipAt(QPoint(x, panel.height() / 2)).isEmpty();
    ASSERT_TRUE(cut) << "the values give way";
    const int drawnBefore = panel.SectionsDrawn();
    texts[13] = "48601";
    panel.SetNavigation(texts);
    const QImage kept = panel.grab().toImage();
    // One section draw for the new time, though the paint tries more than one width to make the
    // values fit.
    EXPECT_EQ(panel.SectionsDrawn(), drawnBefore + 1);

    CInfoPanel fresh(prompter);
    fill(fresh);
    EXPECT_EQ(fresh.grab().toImage(), kept);
    // The fresh panel must settle on the same drawn width.
    EXPECT_EQ(fresh.DrawnWidth(), panel.DrawnWidth());
}
