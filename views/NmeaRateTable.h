#pragma once
// One table of the NMEA output-rate view apart from the widgets: per supported sentence its
// address, the receiver's command name, the output rate, the paused mark and the latest sentence.
// Two tables exist: the almanac sentences, which take only Off, Once and OnChange, and the rest.

#include <string>
#include <string_view>
#include <vector>

// Output rates as the rate lists carry them.
enum OutputRate : int {
    RATE_UNKNOWN = 0,
    RATE_ONCE = 1,
    RATE_ONCHANGE = 2,
    RATE_OFF = 3,
    RATE_1HZ = 4,
    RATE_2HZ = 5,
    RATE_5HZ = 6,
    RATE_10HZ = 7,
};

class NmeaRateTable {
  public:
    enum class Kind { Almanac, Regular };

    struct Row {
        std::string sentenceId;   // "$GPGGA"
        std::string commandName;  // "NMEAGGA"
        OutputRate rate = RATE_OFF;
        bool paused = false;
        std::string contents;
    };
    struct RateChoice {
        const char* caption;
        OutputRate rate;
    };

    explicit NmeaRateTable(Kind kind);

    Kind GetKind() const { return kind_; }
    const std::vector<Row>& Rows() const { return rows_; }
    // The rates the table's list offers, in list order.
    const std::vector<RateChoice>& Choices() const;
    // The caption of a rate in this table's list; "??" for one it does not offer.
    std::string RateCaption(OutputRate rate) const;

    // The first row whose address a sentence carries, or -1. An address of the receiver's own
    // ("$PQZT...") must be the whole text before the first ','; a standard one ("$GPGGA") is
    // matched from its fourth character on, whatever the talker.
    int FindSentenceRow(std::string_view sentence) const;
    // Shows a sentence (line end cut) in its row unless the row is paused; false when no row takes it.
    bool ShowSentence(int row, std::string_view sentence);

    // "[OUTPUT]" + command name + the rate's suffix + CR LF; "" for a rate the table does not offer.
    std::string Command(int row, OutputRate rate) const;
    // Sets a row's rate; returns its command.
    std::string ChooseRate(int row, OutputRate rate);
    // A receiver listing's rate for the rows of a command name. The trigger and period as read.
    void SetRateOf(const std::string& commandName, const std::string& trigger, const std::string& period);

    void SetPaused(int row, bool paused);
    // Empties the contents of every unpaused row.
    void ClearContents();
    // Every unpaused row takes the rate; returns their commands. The contents are cleared when any row
    // changed.
    std::vector<std::string> SetAllRates(OutputRate rate);
    // Every row paused or unpaused; the contents are cleared when any row changed.
    void PauseAll(bool paused);

  private:
    OutputRate RateOfListing(const std::string& trigger, const std::string& period) const;

    Kind kind_;
    std::vector<Row> rows_;
};
