// The sky-plot view fed by the simulated receiver through the real configurator.
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QTableWidget>
#include <set>

#include "tests/supportqt/PaintCounter.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/views/SimulatedReceiverViewFixture.h"
#include "message/MessageRegistry.h"
#include "views/CNewMessageViewSkyPlot.h"
#include "views/CSkyPlotPaneSatelliteLocations.h"
#include "views/SkyPlotGeometry.h"

namespace {

// Builds the sky-plot view on the simulated receiver and feeds it position, satellite-list and
// channel-status output before each test.
class CNewMessageViewSkyPlotTest : public SimulatedReceiverViewFixture {
  protected:
    void SetUp() override {
        // skyPlotTable is declared before skyView, so as a member it outlives the view it was
        // given; TearDown also drops the view first.
        skyView = std::make_unique<CNewMessageViewSkyPlot>(services, model, skyPlotTable, &host);
        ShowAndConnect(*skyView, 900, 600);
        // The position first, so the correction satellites can be placed; eleven frames of each
        // throttled message over one second give the view the last one.
        SendAndDeliver(receiver.Protocol().BuildBurst("PVT1B", 11) +
                       receiver.Protocol().BuildOutput("HRSATLIST1B"));
        SendAndDeliver(receiver.Protocol().BuildBurst("CHNLSTATUS1B", 11));
    }
    void TearDown() override { skyView.reset(); }

    // Collects the ids of the dots from the last layout; a set makes order and repeats irrelevant.
    std::set<int> DrawnIds() const {
        std::set<int> ids;
        for (const auto& dot : skyView->Plot()->Dots()) ids.insert(dot.satellite.id);
        return ids;
    }

    SkyPlotSatelliteTable skyPlotTable;
    std::unique_ptr<CNewMessageViewSkyPlot> skyView;
};

TEST_F(CNewMessageViewSkyPlotTest, EveryClassIsDrawnInItsColour) {
    CSkyPlotPaneSatelliteLocations& plot = *skyView->Plot();
    // The eight satellites from SetUp's frames are each laid out as a dot.
    EXPECT_EQ(DrawnIds(), (std::set<int>{5, 12, 29, 8, 17, 133, 400, 600}));
    // Renders the plot widget into an image so pixel colours can be read.
    const QImage image = plot.grab().toImage();
    std::set<SkyPlotClass> classes;
    for (const auto& dot : plot.Dots()) {
        classes.insert(dot.satellite.kind);
        // Above the digits, inside the dot.
        const QPoint sample(dot.rect.center().x(), dot.rect.top() + 3);
        const uint32_t expected = SkyPlotGeometry::DotColor(dot.satellite.kind);
        // Masking with 0xFFFFFF drops the QRgb alpha byte, leaving the red, green and blue that
        // are compared with DotColor.
        EXPECT_EQ(image.pixelColor(sample).rgb() & 0xFFFFFF, expected)
            << dot.satellite.id << " at " << sample.x() << "," << sample.y();
    }
    // The eight dots fall into four satellite kinds, and the loop above checked each dot's colour
    // against its kind.
    EXPECT_EQ(classes.size(), 4u);

    // The zenith is the plot's centre; the correction satellite at azimuth 156 is right of and below it.
    const QRect square = plot.PlotRect();
    for (const auto& dot : plot.Dots()) {
        if (dot.satellite.id != 400) continue;
        EXPECT_EQ(dot.satellite.azimuth, 156);
        // Screen y grows downward, so a larger y than the centre's means below it.
        EXPECT_GT(dot.rect.center().x(), square.center().x());
        EXPECT_GT(dot.rect.center().y(), square.center().y());
    }
    SavePicture(*skyView, QStringLiteral("views1-skyplot.png"));
}

// Unchecking systems leaves the current dots alone, so satellite 5 is still drawn. Only the next
// satellite list is filtered; after HRSATLIST1B arrives again, just 8, 17 and 133 remain.
TEST_F(CNewMessageViewSkyPlotTest, UncheckedSystemsDisappearAtTheNextPacket) {
    QTableWidget& constellation = *skyView->Constellation();
    ASSERT_EQ(constellation.rowCount(), 6);
    EXPECT_EQ(constellation.item(4, 0)->text(), QStringLiteral(" Galileo"));
    // The Galileo row offers the user no check box to clear.
    EXPECT_FALSE(constellation.item(4, 1)->flags().testFlag(Qt::ItemIsUserCheckable));
    constellation.item(0, 1)->setCheckState(Qt::Unchecked);
    constellation.item(3, 1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(DrawnIds().count(5), 1u);

    SendAndDeliver(receiver.Protocol().BuildOutput("HRSATLIST1B"));
    EXPECT_EQ(DrawnIds(), (std::set<int>{8, 17, 133}));
}

// A frame as the receiver model hands it on: named and decoded through the registry.
struct DecodedFrame {
    // The packet parser is used only to learn the message name. The bytes are then decoded through
    // the registry with this frame's own GLONASS channel table.
    explicit DecodedFrame(const std::string& bytes) : frame(bytes) {
        CQZTFlexIOPacket packet;
        packet.SetData(frame.data(), unsigned(frame.size()), PACKET_ZEPH);
        name = packet.GetName();
        message = MessageRegistry::Decode(name, frame.data(), int(frame.size()), channels);
    }
    // The update points into frame and message, so it stays valid only while this DecodedFrame
    // lives.
    ReceiverUpdate Update() const {
        return {name, MessageRegistry::IdOf(name), MessageRegistry::TopicOf(name), 0, PACKET_ZEPH,
                frame.data(), int(frame.size()), message.get()};
    }

    std::string frame;
    std::string name;
    GlonassChannelTable channels;
    std::unique_ptr<CZephMessageBase> message;
};

// A plot with its own table and a paint counter shows that feeding the same list again does not
// repaint, while a change that removes dots does.
TEST_F(CNewMessageViewSkyPlotTest, AFrameThatMovesNoDotRepaintsNothingAndOneThatDoesRepaints) {
    SkyPlotSatelliteTable table;
    CSkyPlotPaneSatelliteLocations plot(table, prompter, nullptr);
    plot.resize(400, 400);
    plot.show();
    PaintCounter counter(plot);
    const DecodedFrame position(receiver.Protocol().BuildOutput("PVT1B"));
    const DecodedFrame list(receiver.Protocol().BuildOutput("HRSATLIST1B"));
    // The position goes first so the list's satellites can be placed; the dots are laid out after
    // each frame.
    for (const DecodedFrame* frame : {&position, &list}) {
        plot.Update(frame->Update());
        plot.BuildMarkup();
    }
    // Waits for the first paint so the counter can be zeroed with no paint still pending.
    ASSERT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
    ASSERT_FALSE(plot.Dots().empty());
    const auto dots = plot.Dots();

    counter.paints = 0;
    plot.Update(list.Update());
    plot.BuildMarkup();
    PumpEvents();
    EXPECT_TRUE(plot.Dots() == dots);
    EXPECT_EQ(counter.paints, 0) << "the same list again";

    // With helioray display turned off, the same list yields no dots, and losing them triggers a
    // repaint.
    plot.SetShowHelioray(false);
    plot.Update(list.Update());
    plot.BuildMarkup();
    EXPECT_TRUE(PumpUntil([&] { return counter.paints > 0; })) << "the list's dots go";
    EXPECT_TRUE(plot.Dots().empty());
}

// BuildMarkup lays out whatever the shared table holds, so a pane that took no frames still draws
// what another pane put there.
TEST_F(CNewMessageViewSkyPlotTest, APaneRedrawsWhatAnotherPaneChangedInTheTableTheyShare) {
    SkyPlotSatelliteTable table;
    CSkyPlotPaneSatelliteLocations first(table, prompter, nullptr);
    CSkyPlotPaneSatelliteLocations second(table, prompter, nullptr);
    for (CSkyPlotPaneSatelliteLocations* plot : {&first, &second}) plot->resize(400, 400);
    const DecodedFrame position(receiver.Protocol().BuildOutput("PVT1B"));
    const DecodedFrame list(receiver.Protocol().BuildOutput("HRSATLIST1B"));
    // Before any frame the shared table is empty, so the second pane has nothing to lay out.
    second.BuildMarkup();
    EXPECT_TRUE(second.Dots().empty());
    // Only the first pane takes the frames; the second lays out what they put in the table.
    first.Update(position.Update());
    first.Update(list.Update());
    first.BuildMarkup();
    ASSERT_FALSE(first.Dots().empty());
    second.BuildMarkup();
    EXPECT_TRUE(second.Dots() == first.Dots());
    // A pane of another size lays the same table out again.
    second.resize(300, 300);
    second.BuildMarkup();
    ASSERT_EQ(second.Dots().size(), first.Dots().size());
    // The dot count is the same, but the rectangles differ because the layout depends on the
    // pane's size.
    EXPECT_NE(second.Dots().front().rect, first.Dots().front().rect);

    // Clearing the table empties the next layout of any pane that uses it.
    table.Clear();
    second.BuildMarkup();
    EXPECT_TRUE(second.Dots().empty());
}

}  // namespace
