/*
 * Tests UserSatelliteForm, which checks a typed satellite id and frequency, builds [DEFINEHRSAT]
 * command lines and reads the receiver's replies back into the edits. Replies set a defined flag
 * that decides whether Save or Delete may send anything. Each Outcome holds a command or a refusal
 * text, and whether to empty the edits.
 */
#include <gtest/gtest.h>

#include <string>

#include "views/UserSatelliteForm.h"

namespace {

const std::string kIdRefused = "Please Enter a Satellite ID between 320 and 680 and try again";
const std::string kFrequencyRefused =
    "Please Enter a Frequency between 1525000 and 1560000 KHz and try again";

TEST(UserSatelliteFormTest, SaveTakesOnlyWholeNumbersInRangeAndSendsTheParsedValues) {
    const struct {
        const char* id;
        const char* frequency;
        const char* command;  // "" when refused
        const std::string* refusal;
    } cases[] = {
        {"320", "1525000", "[DEFINEHRSAT]DEFINE,320,1525000\r\n", nullptr},
        {"680", "1560000", "[DEFINEHRSAT]DEFINE,680,1560000\r\n", nullptr},
        {" 0450 ", " 1545000", "[DEFINEHRSAT]DEFINE,450,1545000\r\n", nullptr},
        {"319", "1545000", "", &kIdRefused},
        {"681", "1545000", "", &kIdRefused},
        {"65856", "1545000", "", &kIdRefused},  // not cut to 16 bits
        {"450abc", "1545000", "", &kIdRefused},
        {"-450", "1545000", "", &kIdRefused},
        {"", "1545000", "", &kIdRefused},
        {"99999999999999999999450", "1545000", "", &kIdRefused},
        {"450", "1545000,1", "", &kFrequencyRefused},
        {"450", "1545000\r\n[RESET]", "", &kFrequencyRefused},
        {"450", "1524999.9", "", &kFrequencyRefused},
        {"450", "1545000.0", "", &kFrequencyRefused},
        {"450", "1560001", "", &kFrequencyRefused},
        {"450", "abc", "", &kFrequencyRefused},
    };
    const UserSatelliteForm form;
    // Both fields must be whole decimal numbers in range, spaces and leading zeros aside (' 0450 '
    // sends 450). 65856 is refused, though 65856 - 65536 = 320 would pass if cut to 16 bits. A
    // frequency with a comma, or with a line end and a further command, is refused, so only one
    // command line is sent.
    for (const auto& c : cases) {
        const UserSatelliteForm::Outcome outcome = form.Save(c.id, c.frequency);
        EXPECT_EQ(outcome.command, c.command) << c.id << " " << c.frequency;
        EXPECT_EQ(outcome.refusal, c.refusal != nullptr ? *c.refusal : "") << c.id << " " << c.frequency;
        // Save never asks to empty the edits.
        EXPECT_FALSE(outcome.clearEdits);
    }
}

TEST(UserSatelliteFormTest, RepliesSetTheEditsAndTheFlagWhichGuardSaveAndDelete) {
    UserSatelliteForm form;
    // With nothing defined yet, Delete refuses and sends nothing.
    EXPECT_EQ(form.Delete().refusal, UserSatelliteForm::kNothingToDelete);
    EXPECT_EQ(form.Delete().command, "");

    UserSatelliteForm::Edits edits;
    // Case and spaces around the fields are ignored; the edits get the trimmed values.
    ASSERT_TRUE(form.ApplyDefineReply("[DEFINEHRSAT] define , 450 , 1545000 \r\n", &edits));
    EXPECT_EQ(edits.satelliteId, "450");
    EXPECT_EQ(edits.frequency, "1545000");
    EXPECT_TRUE(form.IsUserSatelliteDefined());

    const UserSatelliteForm::Outcome save = form.Save("500", "1545000");
    // A defined satellite blocks Save from defining another.
    EXPECT_EQ(save.refusal, UserSatelliteForm::kAlreadyDefined);
    EXPECT_EQ(save.command, "");
    const UserSatelliteForm::Outcome erase = form.Delete();
    // Delete sends the delete line and then a bare query.
    EXPECT_EQ(erase.command, "[DEFINEHRSAT]DELETE\r\n[DEFINEHRSAT]\r\n");
    EXPECT_TRUE(erase.clearEdits);

    // DELETE with a satellite id left is not an answer that there is none.
    EXPECT_FALSE(form.ApplyDefineReply("[DEFINEHRSAT]DELETE,450\r\n", &edits));
    EXPECT_TRUE(form.IsUserSatelliteDefined());
    // NONE, or a bare delete in lower case below, empties the id and clears the flag.
    ASSERT_TRUE(form.ApplyDefineReply("[DEFINEHRSAT]NONE\r\n", &edits));
    EXPECT_EQ(edits.satelliteId, "");
    EXPECT_FALSE(form.IsUserSatelliteDefined());
    ASSERT_TRUE(form.ApplyDefineReply("[DEFINEHRSAT]DEFINE,330,1530000\r\n", &edits));
    ASSERT_TRUE(form.ApplyDefineReply("[DEFINEHRSAT]delete\r\n", &edits));
    EXPECT_FALSE(form.IsUserSatelliteDefined());
}

TEST(UserSatelliteFormTest, IncompleteOrUnknownRepliesChangeNothing) {
    UserSatelliteForm form;
    UserSatelliteForm::Edits edits{"keep", "keep"};
    for (const char* reply : {"[DEFINEHRSAT]DEFINE,450\r\n", "[DEFINEHRSAT]DEFINE,,1545000\r\n",
                              "[DEFINEHRSAT]\r\n", "[DEFINEHRSAT]MAYBE,1,2\r\n"}) {
        // Each reply lacks a field or has an unknown word, so it is refused and leaves the edits
        // and the flag as they were.
        EXPECT_FALSE(form.ApplyDefineReply(reply, &edits)) << reply;
        EXPECT_EQ(edits.satelliteId, "keep");
        EXPECT_FALSE(form.IsUserSatelliteDefined());
    }
}

TEST(UserSatelliteFormTest, RetrieveQueriesAndEmptiesTheEdits) {
    const UserSatelliteForm::Outcome outcome = UserSatelliteForm().Retrieve();
    EXPECT_EQ(outcome.command, "[DEFINEHRSAT]\r\n");
    EXPECT_TRUE(outcome.clearEdits);
}

}  // namespace
