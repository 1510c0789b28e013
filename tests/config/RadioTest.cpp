// The radio dialog's field checks, its "[RADIO]" command, the "[RADIOSTAT]" reading and the
// status wait.

#include <gtest/gtest.h>

#include <clocale>

#include "receiversetup/RadioCommand.h"
#include "receiversetup/RadioFieldChecks.h"
#include "receiversetup/RadioStatus.h"
#include "receiversetup/RadioStatusWait.h"
#include "tests/support/FakeClock.h"

// Frequencies must lie in 403 to 473 and thresholds in -118 to -80, both ends included. A valid
// value shows a single "Valid" label, while an invalid one shows both limits in "%f" form. Empty
// text counts as valid but still shows the limits. Plain digits with one optional point, a leading
// minus for thresholds and blanks around them are accepted. A plus sign, an exponent, hex, a
// comma, units, a second or lone point, blanks alone, NaN and INF are all refused.
TEST(RadioFieldChecksTest, FrequencyAndThresholdRanges) {
    struct Case {
        const char* text;
        bool valid;
        const char* first;
        const char* second;
    } frequencies[] = {
        {"403", true, "Frequency Valid", ""},
        {"473", true, "Frequency Valid", ""},
        {"450.125", true, "Frequency Valid", ""},
        {"402.9", false, "Min 403.000000", "Max 473.000000"},
        {"473.1", false, "Min 403.000000", "Max 473.000000"},
        {"abc", false, "Min 403.000000", "Max 473.000000"},
        {"", true, "Min 403.000000", "Max 473.000000"},
        {"440.500", true, "Frequency Valid", ""},
        {" 440.500 ", true, "Frequency Valid", ""},
        {"403.", true, "Frequency Valid", ""},
        {"450.125MHz", false, "Min 403.000000", "Max 473.000000"},
        {"440,5", false, "Min 403.000000", "Max 473.000000"},
        {"450.125,1000", false, "Min 403.000000", "Max 473.000000"},
        {"+440", false, "Min 403.000000", "Max 473.000000"},
        {"4.4e2", false, "Min 403.000000", "Max 473.000000"},
        {"0x1B8", false, "Min 403.000000", "Max 473.000000"},
        {"440.1.2", false, "Min 403.000000", "Max 473.000000"},
        {".", false, "Min 403.000000", "Max 473.000000"},
        {"  ", false, "Min 403.000000", "Max 473.000000"},
        {"NAN", false, "Min 403.000000", "Max 473.000000"},
        {"INF", false, "Min 403.000000", "Max 473.000000"},
        {"1e300", false, "Min 403.000000", "Max 473.000000"},
    };
    for (const Case& c : frequencies) {
        const RadioFieldCheck check = CheckRadioFrequency(c.text);
        EXPECT_EQ(check.valid, c.valid) << c.text;
        EXPECT_EQ(check.firstLabel, c.first) << c.text;
        EXPECT_EQ(check.secondLabel, c.second) << c.text;
    }
    // "-118.5" falls just below the minimum and "-79" just above the maximum.
    Case thresholds[] = {
        {"-118", true, "Threshold Valid", ""},
        {"-80", true, "Threshold Valid", ""},
        {"-118.5", false, "Min -118.000000", "Max -80.000000"},
        {"-79", false, "Min -118.000000", "Max -80.000000"},
        {"x", false, "Min -118.000000", "Max -80.000000"},
        {"", true, "Min -118.000000", "Max -80.000000"},
        {"-nan", false, "Min -118.000000", "Max -80.000000"},
        {"-inf", false, "Min -118.000000", "Max -80.000000"},
        {"-1e300", false, "Min -118.000000", "Max -80.000000"},
    };
    for (const Case& c : thresholds) {
        const RadioFieldCheck check = CheckRadioThreshold(c.text);
        EXPECT_EQ(check.valid, c.valid) << c.text;
        EXPECT_EQ(check.firstLabel, c.first) << c.text;
        EXPECT_EQ(check.secondLabel, c.second) << c.text;
    }
}

// Both Pacific Crest protocols allow 0 to 255. Trimtalk accepts even 300 as "Id Not Used". Satel
// and no protocol allow 0 to 4090. Every range also accepts -1 to disable, refuses -2 and trailing
// letters, and takes empty text as valid with the range label.
TEST(RadioFieldChecksTest, NetworkIdLimitsDependOnTheProtocol) {
    struct Case {
        const char* text;
        RadioProtocol protocol;
        bool valid;
        const char* label;
    } cases[] = {
        {"300", RadioProtocol::kPacificCrestGmsk, false, "0 to 255 (-1 to Disable)"},
        {"255", RadioProtocol::kPacificCrest4Fsk, true, "Id Valid"},
        {"300", RadioProtocol::kTrimtalkGmsk, true, "Id Not Used"},
        {"300", RadioProtocol::kSatel3As, true, "Id Valid"},
        {"4090", RadioProtocol::kNone, true, "Id Valid"},
        {"4091", RadioProtocol::kNone, false, "0 to 4090 (-1 to Disable)"},
        {"-1", RadioProtocol::kPacificCrestGmsk, true, "Id Valid"},
        {"-1", RadioProtocol::kSatel3As, true, "Id Valid"},
        {"-2", RadioProtocol::kSatel3As, false, "0 to 4090 (-1 to Disable)"},
        {"12x", RadioProtocol::kSatel3As, false, "0 to 4090 (-1 to Disable)"},
        {"", RadioProtocol::kPacificCrestGmsk, true, "0 to 255 (-1 to Disable)"},
    };
    for (const Case& c : cases) {
        const RadioFieldCheck check = CheckRadioNetworkId(c.text, c.protocol);
        // The protocol is cast to int so it can be streamed.
        EXPECT_EQ(check.valid, c.valid) << c.text << " " << int(c.protocol);
        EXPECT_EQ(check.firstLabel, c.label) << c.text << " " << int(c.protocol);
    }
}

// The fields are ON/OFF, frequency, power, threshold, network id, width and protocol number. Only
// the threshold is rewritten, as -110 becomes -110.000000; the frequency, power and id go out as
// typed. 12.5 kHz prints as 12.5 and 25 kHz as 25.0, 4FSK sends 1 and Trimtalk sends 3. Default
// settings give OFF with six empty fields.
TEST(RadioCommandTest, BuildsTheFieldsFromTheCheckedValues) {
    RadioSettings full{
        true, "450.125", "500", "-110", "12", RadioChannelWidth::k12_5kHz, RadioProtocol::kPacificCrest4Fsk};
    EXPECT_EQ(RadioCommand(full), "[RADIO]ON,450.125,500,-110.000000,12,12.5,1\r\n");

    RadioSettings empty;
    EXPECT_EQ(RadioCommand(empty), "[RADIO]OFF,,,,,,\r\n");

    RadioSettings wide = full;
    wide.frequency = "403";
    wide.width = RadioChannelWidth::k25kHz;
    wide.protocol = RadioProtocol::kTrimtalkGmsk;
    wide.networkId = "-1";
    EXPECT_EQ(RadioCommand(wide), "[RADIO]ON,403,500,-110.000000,-1,25.0,3\r\n");

    RadioSettings typed{true, "440.500", "", "", "", RadioChannelWidth::kNone, RadioProtocol::kNone};
    EXPECT_EQ(RadioCommand(typed), "[RADIO]ON,440.500,,,,,\r\n") << "the frequency goes out as typed";
    // Surrounding blanks are trimmed, and the rest keeps its typed form, "403.0".
    typed.frequency = " 403.0 ";
    EXPECT_EQ(RadioCommand(typed), "[RADIO]ON,403.0,,,,,\r\n");
}

// Under this locale the C library's decimal separator is a comma, yet the threshold still prints
// as -110.500000 and "440,5" is still refused, which empties the command. The ASSERT fails if the
// locale is not installed.
TEST(RadioCommandTest, NumbersAreReadAndWrittenWithADecimalPointUnderACommaLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // The restorer is declared after the ASSERT and puts back "C" on any exit from the test body.
    struct RestoreLocale {
        ~RestoreLocale() { std::setlocale(LC_ALL, "C"); }
    } restore;
    RadioSettings settings{true, "440.500", "", "-110.5", "", RadioChannelWidth::kNone, RadioProtocol::kNone};
    EXPECT_EQ(RadioCommand(settings), "[RADIO]ON,440.500,,-110.500000,,,\r\n");
    settings.frequency = "440,5";
    EXPECT_FALSE(CheckRadioFrequency(settings.frequency).valid);
    EXPECT_EQ(RadioCommand(settings), "");
}

// Any field that fails its check empties the whole command. A comma would add a field, and CRLF
// plus a bracketed keyword would start a second command.
TEST(RadioCommandTest, TypedTextCannotShiftOrBreakTheFields) {
    RadioSettings settings{true, "450.125,1000", "", "", "", RadioChannelWidth::kNone, RadioProtocol::kNone};
    EXPECT_EQ(RadioCommand(settings), "");
    settings.frequency = "450\r\n[RESET]";
    EXPECT_EQ(RadioCommand(settings), "");
    settings.frequency = "500";  // out of range
    EXPECT_EQ(RadioCommand(settings), "");
    settings.frequency = "";
    settings.power = "100,5";  // not one of the list's entries
    EXPECT_EQ(RadioCommand(settings), "");
    EXPECT_EQ(RadioStatusRequest(), "[OUTPUT]RADIOSTAT,ONCE\r\n");
}

// Units are cut from each field. Width 12.5 maps to 12.5 kHz and protocol 2 to Pacific Crest GMSK.
// The text is the raw line followed by four labelled lines joined by CRLF, the last with no line
// end.
TEST(RadioStatusTest, OnReplyIsDecodedAfterTheUnitsAreCut) {
    const std::string line = "[RADIOSTAT]-95dBm,450.125MHz,500mW,-110dBm,12,V2.1,SN42,12.5kHz,2\r\n";
    const RadioStatus status = ParseRadioStatus(line);
    EXPECT_EQ(status.kind, RadioStatus::Kind::kOn);
    EXPECT_EQ(status.fields[0], "-95");
    EXPECT_EQ(status.fields[1], "450.125");
    EXPECT_EQ(status.fields[2], "500");
    EXPECT_EQ(status.fields[3], "-110");
    EXPECT_EQ(status.fields[5], "V2.1");
    EXPECT_EQ(status.fields[7], "12.5");
    EXPECT_EQ(status.width, RadioChannelWidth::k12_5kHz);
    EXPECT_EQ(status.protocol, RadioProtocol::kPacificCrestGmsk);
    EXPECT_EQ(status.text, line +
                               "Receive Field Strength: -95 dBm, Transmit frequency: 450.125 MHz\r\n"
                               "Transmit power: 500 mW, RX Threshold: -110 dBm, Network ID: 12\r\n"
                               "Software Version Number: V2.1, Serial Number: SN42\r\n"
                               "Channel Width: 12.5 kHz, Protocol option is Pacific Crest GMSK");
}

// An empty width field leaves no width and drops the protocol sentence. The unknown protocol 7
// still gets a sentence reading Unknown.
TEST(RadioStatusTest, WidthAndProtocolVariants) {
    const RadioStatus noWidth = ParseRadioStatus("[RADIOSTAT]-95,450,500,-110,12,V,S,,1\r\n");
    EXPECT_EQ(noWidth.width, RadioChannelWidth::kNone);
    EXPECT_EQ(noWidth.text.find("Protocol"), std::string::npos);
    const RadioStatus unknown = ParseRadioStatus("[RADIOSTAT]-95,450,500,-110,12,V,S,25.0kHz,7\r\n");
    EXPECT_EQ(unknown.width, RadioChannelWidth::k25kHz);
    EXPECT_EQ(unknown.protocol, RadioProtocol::kNone);
    EXPECT_NE(unknown.text.find(", Protocol option is Unknown"), std::string::npos);
}

// The no-response reply matches despite its leading blank and its mixed case. AppendStatusText
// adds CRLF only after non-empty text.
TEST(RadioStatusTest, OffAndSilentRadios) {
    const RadioStatus off = ParseRadioStatus("[RADIOSTAT]Radio off\r\n");
    EXPECT_EQ(off.kind, RadioStatus::Kind::kOff);
    EXPECT_EQ(off.text,
              "The radio is off.\r\nThe receiver reports the following:\r\n[RADIOSTAT]Radio off\r\n");
    const RadioStatus silent = ParseRadioStatus("[RADIOSTAT] no response FROM radio\r\n");
    EXPECT_EQ(silent.kind, RadioStatus::Kind::kNoResponse);
    EXPECT_EQ(AppendStatusText("", "a"), "a");
    EXPECT_EQ(AppendStatusText("x", "a"), "x\r\na");
}

// Expired is false before any Start. After Start it turns true at 5000 ms, not at 4999, reports
// true only once and then ends the wait. Stop before the deadline cancels the wait, so 6000 ms
// later it still has not expired.
TEST(RadioStatusWaitTest, ExpiresOnceAfterFiveSeconds) {
    FakeClock clock;
    RadioStatusWait wait(clock);
    EXPECT_FALSE(wait.Expired());
    wait.Start();
    clock.Advance(std::chrono::milliseconds(4999));
    EXPECT_FALSE(wait.Expired());
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(wait.Expired());
    EXPECT_FALSE(wait.Expired());
    EXPECT_FALSE(wait.IsWaiting());

    wait.Start();
    clock.Advance(std::chrono::milliseconds(3000));
    wait.Stop();  // the status came
    clock.Advance(std::chrono::milliseconds(3000));
    EXPECT_FALSE(wait.Expired());
}
