#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "logtools/dump/DumpMessageHandler.h"
#include "logtools/dump/DumpPrnFilter.h"
#include "tests/support/ScratchOutput.h"

namespace {

// Exposes the base's time filter and protected state; it dumps nothing itself.
class TimeFilterProbe : public DumpMessageHandler {
  public:
    void WriteHeader(FILE* out) override { WritePrnFilterLine(out); }
    bool DumpNext(FILE*, FILE*) override { return true; }

    using DumpMessageHandler::DeltaT;
    using DumpMessageHandler::GlonassFile;
    using DumpMessageHandler::IsPrnWanted;
    using DumpMessageHandler::MatlabFormat;
    using DumpMessageHandler::MessageName;
    using DumpMessageHandler::TruthHeight;
    using DumpMessageHandler::TruthLatitude;
    using DumpMessageHandler::TruthLongitude;
    void AddLine() { AddLines(1); }
};

struct Written {
    double t;
    double dT;
};

struct AcceptCase {
    const char* what;
    double interval;
    double start;  // 0: default
    double end;    // 0: default
    std::vector<double> times;
    std::vector<Written> written;
};

std::vector<double> Seconds(double first, double last, double step) {
    std::vector<double> times;
    for (double t = first; t <= last; t += step) times.push_back(t);
    return times;
}

TEST(DumpMessageHandlerAcceptTime, WritesRecordsAsTheIntervalAndWindowAllow) {
    std::vector<double> weekEnd = Seconds(604780, 604795, 5);
    weekEnd.push_back(3);
    const AcceptCase cases[] = {
        {"interval 5 from t = 1000", 5, 0, 0, Seconds(1000, 1011, 1), {{1000, 0}, {1005, 5}, {1010, 5}}},
        {"interval 5 from t = 0: first write at t = 4", 5, 0, 0, Seconds(0, 9, 1), {{4, 0}, {9, 5}}},
        {"new week after records 5 s apart",
         5,
         0,
         0,
         weekEnd,
         {{604780, 0}, {604785, 5}, {604790, 5}, {604795, 5}, {3, 3}}},
        {"window bounds are inside",
         0,
         100,
         200,
         {99.999, 100, 150, 200, 200.001},
         {{100, 0}, {150, 50}, {200, 50}}},
        {"defaults accept any time of the week",
         0,
         0,
         0,
         {0, 302400.5, 604799.999},
         {{0, 0}, {302400.5, 302400.5}, {604799.999, 302399.499}}},
        {"no interval writes every record", 0, 0, 0, {10, 10.2, 10.4}, {{10, 0}, {10.2, 0.2}, {10.4, 0.2}}},
    };
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimeFilterProbe handler;
        handler.Reset();
        if (c.interval != 0) handler.SetInterval(c.interval);
        if (c.start != 0) handler.SetStartTime(c.start);
        if (c.end != 0) handler.SetEndTime(c.end);
        std::vector<Written> written;
        for (const double t : c.times) {
            if (handler.AcceptTime(t)) written.push_back({t, handler.DeltaT()});
        }
        ASSERT_EQ(written.size(), c.written.size());
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_DOUBLE_EQ(written[i].t, c.written[i].t) << "write " << i;
            EXPECT_NEAR(written[i].dT, c.written[i].dT, 1e-6) << "write " << i;
        }
    }
}

TEST(DumpMessageHandlerAcceptTime, ResetRestoresEveryDefault) {
    TimeFilterProbe handler;
    ScratchOutput glonass;
    handler.SetMessageName("[PVT1B]");
    handler.SetMatlabFormat(true);
    handler.SetStartTime(500);
    handler.SetEndTime(600);
    handler.SetInterval(30);
    handler.SetTruthPosition(37.5, -122.25, 10.5);
    handler.SetGlonassFile(glonass.File());
    handler.AddLine();
    ASSERT_TRUE(handler.AcceptTime(550));
    ASSERT_TRUE(handler.AcceptTime(590));
    ASSERT_EQ(handler.DeltaT(), 40);

    handler.Reset();
    EXPECT_EQ(handler.MessageName(), "");
    EXPECT_FALSE(handler.MatlabFormat());
    EXPECT_EQ(handler.TruthLatitude(), 0);
    EXPECT_EQ(handler.TruthLongitude(), 0);
    EXPECT_EQ(handler.TruthHeight(), 0);
    EXPECT_EQ(handler.GlonassFile(), nullptr);
    EXPECT_EQ(handler.GetLineCount(), 0);
    EXPECT_EQ(handler.DeltaT(), 0);
    // Window 0..999999 and no interval again; the first record gets dT 0.
    EXPECT_TRUE(handler.AcceptTime(0));
    EXPECT_EQ(handler.DeltaT(), 0);
    EXPECT_TRUE(handler.AcceptTime(0.5));
    EXPECT_TRUE(handler.AcceptTime(999999.0));
    EXPECT_FALSE(handler.AcceptTime(999999.5));
}

TEST(DumpMessageHandlerLineCount, CountsUntilCleared) {
    TimeFilterProbe handler;
    handler.AddLine();
    handler.AddLine();
    EXPECT_EQ(handler.GetLineCount(), 2);
    handler.ClearLineCount();
    EXPECT_EQ(handler.GetLineCount(), 0);
}

struct PrnCase {
    std::vector<int> added;
    std::string listed;
    std::vector<std::pair<int, bool>> wanted;
};

TEST(DumpPrnFilter, KeepsTheListAscendingWithDuplicates) {
    const PrnCase cases[] = {
        {{3, 12, 7}, "3, 7, 12", {{3, true}, {7, true}, {12, true}, {4, false}, {13, false}}},
        {{5, 5}, "5, 5", {{5, true}, {6, false}}},
        {{40, -2, 1}, "-2, 1, 40", {{-2, true}, {0, false}, {40, true}}},
        {{}, "", {{1, true}, {32, true}}},
    };
    for (const PrnCase& c : cases) {
        SCOPED_TRACE(c.listed);
        DumpPrnFilter filter;
        for (const int prn : c.added) filter.Add(prn);
        EXPECT_EQ(filter.IsSet(), !c.added.empty());
        EXPECT_EQ(filter.FormatList(), c.listed);
        for (const auto& [prn, wanted] : c.wanted) EXPECT_EQ(filter.IsWanted(prn), wanted) << "PRN " << prn;
    }
}

TEST(DumpPrnFilter, ClearMeansNoFilter) {
    DumpPrnFilter filter;
    filter.Add(9);
    filter.Clear();
    EXPECT_FALSE(filter.IsSet());
    EXPECT_TRUE(filter.IsWanted(4));
}

TEST(DumpPrnFilter, HeaderLineListsTheFilterOnlyWhenSet) {
    DumpPrnFilter filter;
    for (const int prn : {3, 12, 7}) filter.Add(prn);
    DumpPrnFilter empty;
    const struct {
        const DumpPrnFilter* filter;
        std::string line;
    } cases[] = {
        {&filter, "The following PRNs are filtered: 3, 7, 12\r\r\n"},
        {&empty, ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        TimeFilterProbe handler;
        handler.SetPrnFilter(c.filter);
        ScratchOutput out;
        handler.WriteHeader(out.File());
        EXPECT_EQ(out.Contents(), c.line);
    }
}

TEST(DumpPrnFilter, HandlersAskTheFilterTheyWereGiven) {
    DumpPrnFilter filter;
    filter.Add(7);
    TimeFilterProbe handler;
    EXPECT_TRUE(handler.IsPrnWanted(8));  // no filter given
    handler.SetPrnFilter(&filter);
    EXPECT_TRUE(handler.IsPrnWanted(7));
    EXPECT_FALSE(handler.IsPrnWanted(8));
}

}  // namespace
