#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CountedOperatorNew.h"
#include "tests/views/NmeaRateTableRow.h"
#include "views/NmeaRateModel.h"

namespace {

TEST(NmeaRateModelTest, TablesHoldTheirSentencesInOrder) {
    NmeaRateModel model;
    ASSERT_EQ(model.Almanac().Rows().size(), 2u);
    ASSERT_EQ(model.Regular().Rows().size(), 19u);
    EXPECT_EQ(model.Almanac().Rows()[1].commandName, "NMEAMLA");
    EXPECT_EQ(model.Regular().Rows()[2].sentenceId, "$GPGGA");
    EXPECT_EQ(model.Regular().Rows()[18].commandName, "NMEAPQZTSET");
    for (const auto& row : model.Regular().Rows()) EXPECT_EQ(row.rate, RATE_OFF) << row.sentenceId;
}

TEST(NmeaRateModelTest, SentencesFindTheirRow) {
    NmeaRateTable regular(NmeaRateTable::Kind::Regular);
    NmeaRateTable almanac(NmeaRateTable::Kind::Almanac);
    struct Case {
        const NmeaRateTable* table;
        std::string sentence, id;  // id "" : no row
    } cases[] = {
        {&regular, "$GNGSV,3,1,11*70\r\n", "$GPGSV"},
        {&regular, "$GLGGA,1*00\r\n", "$GPGGA"},
        {&regular, "$GPGGA,1*00\r\n", "$GPGGA"},
        {&regular, "$PQZTGGA,1*00\r\n", "$PQZTGGA"},
        {&regular, "$PQZTGGAX,1\r\n", ""},
        {&regular, "$PQZTGGA\r\n", ""},
        {&regular, "$GPXYZ,1\r\n", ""},
        {&regular, "$GPGG", ""},
        {&regular, "$GPZDA,1\r\n", "$GPZDA"},
        {&almanac, "$GPALM,1,1\r\n", "$GPALM"},
        {&almanac, "$GPGGA,1\r\n", ""},
    };
    for (const Case& c : cases) {
        const int expected = c.id.empty() ? -1 : RowOf(*c.table, c.id);
        EXPECT_EQ(c.table->FindSentenceRow(c.sentence), expected) << c.sentence;
    }
}

TEST(NmeaRateModelTest, ContentsTakeTheSentenceWithoutItsLineEnd) {
    NmeaRateModel model;
    const int gsv = RowOf(model.Regular(), "$GPGSV");
    EXPECT_TRUE(model.TakeSentence("$GNGSV,3,1,11*70\r\n"));
    EXPECT_EQ(model.Regular().Rows()[size_t(gsv)].contents, "$GNGSV,3,1,11*70");
    EXPECT_TRUE(model.TakeSentence("$PQZTGGA,5*00\r\n"));
    EXPECT_EQ(model.Regular().Rows()[size_t(RowOf(model.Regular(), "$PQZTGGA"))].contents, "$PQZTGGA,5*00");
    EXPECT_TRUE(model.Regular().Rows()[size_t(RowOf(model.Regular(), "$GPGGA"))].contents.empty());

    // While a rate is edited nothing changes; a paused row keeps its contents.
    model.SetEditing(true);
    EXPECT_FALSE(model.TakeSentence("$GPGSV,3,2,11*71\r\n"));
    model.SetEditing(false);
    model.Regular().SetPaused(gsv, true);
    EXPECT_FALSE(model.TakeSentence("$GPGSV,3,2,11*71\r\n"));
    EXPECT_EQ(model.Regular().Rows()[size_t(gsv)].contents, "$GNGSV,3,1,11*70");
    EXPECT_FALSE(model.TakeSentence("$GPXYZ,1\r\n"));
}

TEST(NmeaRateModelTest, ListingLinesSetTheRates) {
    struct Case {
        std::string line, id;
        OutputRate rate;
    } cases[] = {
        {"[OUTPUT]NMEAGGA,ONTIME,0.50,X\r\n", "$GPGGA", RATE_2HZ},
        {"[OUTPUT]NMEAGGA,ONTIME,0.5\r\n", "$GPGGA", RATE_2HZ},
        {"[OUTPUT]NMEAGGA,ONTIME,.5\r\n", "$GPGGA", RATE_2HZ},
        {"[OUTPUT]NMEAGSV,ONTIME,1\r\n", "$GPGSV", RATE_1HZ},
        {"[OUTPUT]NMEAGSV,ONTIME,1.00*3A\r\n", "$GPGSV", RATE_1HZ},
        {"[OUTPUT]NMEARMC,,ONTIME,0.1\r\n", "$GPRMC", RATE_10HZ},
        {"[OUTPUT]NMEARMC,ONTIME,0.20\n", "$GPRMC", RATE_5HZ},
        {"[OUTPUT]NMEARMC,ONTIME,2\r\n", "$GPRMC", RATE_UNKNOWN},
        {"[OUTPUT]NMEARMC,ONTIME,\r\n", "$GPRMC", RATE_UNKNOWN},
        {"[OUTPUT]NMEAZDA,ONCHANGE\r\n", "$GPZDA", RATE_ONCHANGE},
        {"[OUTPUT]NMEAZDA,ONCE\r\n", "$GPZDA", RATE_ONCE},
        {"[OUTPUT]NMEAPQZTGGA,OFF\r\n", "$PQZTGGA", RATE_OFF},
        {"[OUTPUT]NMEAALM,ONTIME,1\r\n", "$GPALM", RATE_UNKNOWN},
        {"[OUTPUT]NMEAMLA,ONCHANGE\r\n", "$GPMLA", RATE_ONCHANGE},
        {"[OUTPUT]NMEAALM,OFF\r\n", "$GPALM", RATE_OFF},
    };
    for (const Case& c : cases) {
        NmeaRateModel model;
        // Start every row somewhere else than the expected rate.
        for (NmeaRateTable* table : {&model.Almanac(), &model.Regular()})
            for (size_t i = 0; i < table->Rows().size(); ++i) table->ChooseRate(int(i), RATE_ONCE);
        EXPECT_TRUE(model.TakeListingLine(c.line)) << c.line;
        const bool almanac = c.id == "$GPALM" || c.id == "$GPMLA";
        const NmeaRateTable& table = almanac ? model.Almanac() : model.Regular();
        EXPECT_EQ(table.Rows()[size_t(RowOf(table, c.id))].rate, c.rate) << c.line;
    }
    NmeaRateModel model;
    EXPECT_FALSE(model.TakeListingLine("[OUTPUT]PVT1B,ONTIME,1\r\n"));
    EXPECT_FALSE(model.TakeListingLine("[OUTPUT]\r\n"));
}

TEST(NmeaRateModelTest, CommandsForEachRate) {
    NmeaRateTable regular(NmeaRateTable::Kind::Regular);
    NmeaRateTable almanac(NmeaRateTable::Kind::Almanac);
    const int pqztGga = RowOf(regular, "$PQZTGGA");
    struct Case {
        OutputRate rate;
        std::string regular, almanac;
    } cases[] = {
        {RATE_ONCE, "[OUTPUT]NMEAPQZTGGA,ONCE\r\n", "[OUTPUT]NMEAALM,ONCE\r\n"},
        {RATE_ONCHANGE, "[OUTPUT]NMEAPQZTGGA,ONCHANGE\r\n", "[OUTPUT]NMEAALM,ONCHANGE\r\n"},
        {RATE_OFF, "[OUTPUT]NMEAPQZTGGA,OFF\r\n", "[OUTPUT]NMEAALM,OFF\r\n"},
        {RATE_1HZ, "[OUTPUT]NMEAPQZTGGA,ONTIME,1\r\n", ""},
        {RATE_2HZ, "[OUTPUT]NMEAPQZTGGA,ONTIME,.5\r\n", ""},
        {RATE_5HZ, "[OUTPUT]NMEAPQZTGGA,ONTIME,.2\r\n", ""},
        {RATE_10HZ, "[OUTPUT]NMEAPQZTGGA,ONTIME,.1\r\n", ""},
        {RATE_UNKNOWN, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(regular.Command(pqztGga, c.rate), c.regular) << c.rate;
        EXPECT_EQ(almanac.Command(0, c.rate), c.almanac) << c.rate;
    }
    EXPECT_EQ(regular.RateCaption(RATE_2HZ), "2 Hz");
    EXPECT_EQ(almanac.RateCaption(RATE_1HZ), "??");
    EXPECT_EQ(regular.RateCaption(RATE_UNKNOWN), "??");
}

TEST(NmeaRateModelTest, MenuCommandsSkipPausedRows) {
    NmeaRateModel model;
    NmeaRateTable& regular = model.Regular();
    for (const char* sentence : {"$GPGGA,1\r\n", "$GPGSV,1\r\n", "$GPRMC,1\r\n"})
        model.TakeSentence(sentence);
    const int gga = RowOf(regular, "$GPGGA"), gsv = RowOf(regular, "$GPGSV"), rmc = RowOf(regular, "$GPRMC");
    regular.SetPaused(gga, true);
    regular.SetPaused(gsv, true);

    const std::vector<std::string> commands = regular.SetAllRates(RATE_1HZ);
    ASSERT_EQ(commands.size(), 17u);
    EXPECT_EQ(commands.front(), "[OUTPUT]NMEADTM,ONTIME,1\r\n");
    for (const std::string& command : commands) EXPECT_EQ(command.find("NMEAGGA"), std::string::npos);
    EXPECT_EQ(regular.Rows()[size_t(gga)].rate, RATE_OFF);
    EXPECT_EQ(regular.Rows()[size_t(rmc)].rate, RATE_1HZ);
    EXPECT_EQ(regular.Rows()[size_t(gga)].contents, "$GPGGA,1");
    EXPECT_TRUE(regular.Rows()[size_t(rmc)].contents.empty());

    // The almanac table has no 1 Hz.
    EXPECT_TRUE(model.Almanac().SetAllRates(RATE_1HZ).empty());
    EXPECT_EQ(model.Almanac().SetAllRates(RATE_ONCE).size(), 2u);

    regular.PauseAll(false);
    for (const auto& row : regular.Rows()) {
        EXPECT_FALSE(row.paused) << row.sentenceId;
        EXPECT_TRUE(row.contents.empty()) << row.sentenceId;
    }
}

TEST(NmeaRateModelTest, ASentenceInPlaceOfOneAsLongIsShownWithoutAllocating) {
    NmeaRateModel model;
    const std::string first = "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76\r\n";
    const std::string second = "$GPGGA,092751.000,5321.6803,N,00630.3371,W,1,9,1.02,61.8,M,55.2,M,,*75\r\n";
    const std::string shorter = "$GPGGA,092752.000,,,,,0,0,,,M,,M,,*4A\r\n";
    ASSERT_TRUE(model.TakeSentence(first));
    const int gga = RowOf(model.Regular(), "$GPGGA");
    for (const std::string* sentence : {&second, &shorter}) {
        const uint64_t before = gProgramAllocations;
        const bool shown = model.TakeSentence(*sentence);
        const uint64_t allocations = gProgramAllocations - before;
        EXPECT_TRUE(shown);
        EXPECT_EQ(allocations, 0u) << *sentence;
        EXPECT_EQ(model.Regular().Rows()[size_t(gga)].contents, sentence->substr(0, sentence->size() - 2));
    }
}

}  // namespace
