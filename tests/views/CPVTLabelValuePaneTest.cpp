// The position panes' rows: what each row shows as its texts change, and an update that changes
// nothing lays nothing out again.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <vector>

#include "tests/supportqt/PumpEvents.h"
#include "views/CPVTLabelValuePane.h"

namespace {

// Counts the layout requests posted to the widget.
class PaneLayoutRequests : public QObject {
  public:
    // Installs itself as an event filter in the constructor, so it must be created after any
    // layout the test does not want counted.
    explicit PaneLayoutRequests(QWidget& widget) { widget.installEventFilter(this); }
    int requests = 0;

  protected:
    // Returning false lets every event reach the pane; only LayoutRequest events are counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++requests;
        return false;
    }
};

PvtPaneRow PlainRow(const char* label, const char* value, const char* suffix) {
    PvtPaneRow row;
    row.label = label;
    row.value = value;
    row.suffix = suffix;
    return row;
}

// A lamp row has no suffix, and the lamp does not appear in the row text.
PvtPaneRow LampRow(const char* label, const char* value) {
    PvtPaneRow row = PlainRow(label, value, "");
    row.statusLamp = true;
    return row;
}

PvtPaneRow RaisedRow(const char* label, const char* value, const char* suffix) {
    PvtPaneRow row = PlainRow(label, value, suffix);
    row.raisedSuffix = true;
    return row;
}

// The second pair always takes the " s" suffix, so the row reads like "Age: 1 | Limit: 30 s".
PvtPaneRow PairRow(const char* label, const char* value, const char* second, const char* secondValue) {
    PvtPaneRow row = PlainRow(label, value, "");
    row.secondLabel = second;
    row.secondValue = secondValue;
    row.secondSuffix = " s";
    return row;
}

// Each case sets row 0 twice on a fresh pane, so a row first built as one kind (lamp, raised
// suffix, second pair) must show only the later texts and lamp state. The Next: row changes
// alongside it, proving the neighbouring row is refreshed and never picks up row 0's lamp.
TEST(CPVTLabelValuePaneTest, EachRowShowsItsLatestTextsWhateverItShowedBefore) {
    const struct {
        const char* what;
        PvtPaneRow before;
        PvtPaneRow after;
        const char* shown;
        bool lamp;
    } kCases[] = {
        {"a lamp gives way to no suffix", LampRow("Mode:", "3D"), PlainRow("Mode:", "2D", ""), "Mode: 2D", false},
        {"a lamp gives way to a raised suffix", LampRow("Mode:", "3D"), RaisedRow("Track:", "12", "o"), "Track: 12o",
         false},
        {"a raised suffix gives way to a lamp", RaisedRow("Track:", "12", "o"), LampRow("Mode:", "3D"), "Mode: 3D", true},
        {"a raised suffix becomes a plain one", RaisedRow("Track:", "12", "o"), PlainRow("Track:", "12", "o"),
         "Track: 12o", false},
        {"only the suffix changes", PlainRow("HT:", "5", " m"), PlainRow("HT:", "5", " ft"), "HT: 5 ft", false},
        {"only the value changes", PlainRow("HT:", "5", " m"), PlainRow("HT:", "7", " m"), "HT: 7 m", false},
        {"a second pair goes", PairRow("Age:", "1", "Limit:", "30"), PlainRow("Age:", "1", ""), "Age: 1", false},
        {"a second pair changes", PairRow("Age:", "1", "Limit:", "30"), PairRow("Age:", "1", "Limit:", "60"),
         "Age: 1 | Limit: 60 s", false},
        {"the same row again", LampRow("Mode:", "3D"), LampRow("Mode:", "3D"), "Mode: 3D", true},
    };
    for (const auto& c : kCases) {
        CPVTLabelValuePane pane(12);
        pane.SetRows({c.before, PlainRow("Next:", "1", "")});
        pane.SetRows({c.after, PlainRow("Next:", "2", "")});
        EXPECT_EQ(pane.RowText(0).toStdString(), c.shown) << c.what;
        EXPECT_EQ(pane.RowHasLamp(0), c.lamp) << c.what;
        EXPECT_EQ(pane.RowText(1).toStdString(), "Next: 2") << c.what;
        EXPECT_FALSE(pane.RowHasLamp(1)) << c.what;
    }
}

TEST(CPVTLabelValuePaneTest, TheSameRowsAgainLayNothingOutWhileAChangedRowDoes) {
    CPVTLabelValuePane pane(12);
    const std::vector<PvtPaneRow> rows{LampRow("Summary:", "Nav valid"), RaisedRow("Track:", "12", "o"),
                                       PairRow("Age:", "1", "Limit:", "30")};
    pane.SetRows(rows);
    pane.resize(400, 200);
    pane.show();
    PumpEvents();
    // The counter starts after the first show and event pump, so the initial layout is not
    // counted.
    PaneLayoutRequests counter(pane);

    // Identical rows must post no layout request and must keep the lamp.
    pane.SetRows(rows);
    PumpEvents();
    EXPECT_EQ(counter.requests, 0);
    EXPECT_TRUE(pane.RowHasLamp(0));

    // A value of another length changes its label's size: the pane lays it out.
    std::vector<PvtPaneRow> changed = rows;
    changed[1].value = "123.5";
    pane.SetRows(changed);
    PumpEvents();
    EXPECT_GE(counter.requests, 1);
    // The raised suffix is still appended directly after the longer value.
    EXPECT_EQ(pane.RowText(1).toStdString(), "Track: 123.5o");
}

}  // namespace
