#include "views/NmeaRateTable.h"

#include <cmath>
#include <cstdlib>

#include "message/TextHelpers.h"

namespace {

struct RowName {
    const char* sentenceId;
    const char* commandName;
};

constexpr RowName kAlmanacRows[] = {{"$GPALM", "NMEAALM"}, {"$GPMLA", "NMEAMLA"}};

constexpr RowName kRegularRows[] = {
    {"$GPDTM", "NMEADTM"},       {"$GPGBS", "NMEAGBS"},       {"$GPGGA", "NMEAGGA"},
    {"$GPGLL", "NMEAGLL"},       {"$GPGRS", "NMEAGRS"},       {"$GPGSA", "NMEAGSA"},
    {"$GPGST", "NMEAGST"},       {"$GPGSV", "NMEAGSV"},       {"$GPHDT", "NMEAHDT"},
    {"$GPRMC", "NMEARMC"},       {"$GPROT", "NMEAROT"},       {"$GPRRE", "NMEARRE"},
    {"$GPVTG", "NMEAVTG"},       {"$GPZDA", "NMEAZDA"},       {"$PQZTDTM", "NMEAPQZTDTM"},
    {"$PQZTGGA", "NMEAPQZTGGA"}, {"$PQZTGST", "NMEAPQZTGST"}, {"$PQZTMDE", "NMEAPQZTMDE"},
    {"$PQZTSET", "NMEAPQZTSET"}};

const std::vector<NmeaRateTable::RateChoice> kAlmanacChoices = {
    {"Off", RATE_OFF}, {"Once", RATE_ONCE}, {"OnChange", RATE_ONCHANGE}};

const std::vector<NmeaRateTable::RateChoice> kRegularChoices = {
    {"Off", RATE_OFF},  {"Once", RATE_ONCE}, {"OnChange", RATE_ONCHANGE}, {"1 Hz", RATE_1HZ},
    {"2 Hz", RATE_2HZ}, {"5 Hz", RATE_5HZ},  {"10 Hz", RATE_10HZ}};

const char* Suffix(OutputRate rate) {
    switch (rate) {
        case RATE_ONCE:
            return ",ONCE\r\n";
        case RATE_ONCHANGE:
            return ",ONCHANGE\r\n";
        case RATE_OFF:
            return ",OFF\r\n";
        case RATE_1HZ:
            return ",ONTIME,1\r\n";
        case RATE_2HZ:
            return ",ONTIME,.5\r\n";
        case RATE_5HZ:
            return ",ONTIME,.2\r\n";
        case RATE_10HZ:
            return ",ONTIME,.1\r\n";
        default:
            return nullptr;
    }
}

// The period as a number of seconds; false when the text is none.
bool ReadPeriod(const std::string& text, double& seconds) {
    if (text.empty()) return false;
    char* end = nullptr;
    seconds = strtod_l(text.c_str(), &end, GetCLocale());
    return end == text.c_str() + text.size();
}

bool SamePeriod(double seconds, double expected) { return std::fabs(seconds - expected) < 1e-9; }

}  // namespace

NmeaRateTable::NmeaRateTable(Kind kind) : kind_(kind) {
    const auto add = [this](const RowName& name) {
        Row row;
        row.sentenceId = name.sentenceId;
        row.commandName = name.commandName;
        rows_.push_back(row);
    };
    if (kind == Kind::Almanac) {
        for (const RowName& name : kAlmanacRows) add(name);
    } else {
        for (const RowName& name : kRegularRows) add(name);
    }
}

const std::vector<NmeaRateTable::RateChoice>& NmeaRateTable::Choices() const {
    return kind_ == Kind::Almanac ? kAlmanacChoices : kRegularChoices;
}

std::string NmeaRateTable::RateCaption(OutputRate rate) const {
    for (const RateChoice& choice : Choices())
        if (choice.rate == rate) return choice.caption;
    return "??";
}

int NmeaRateTable::FindSentenceRow(std::string_view sentence) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        const std::string& id = rows_[i].sentenceId;
        if (id.size() > 1 && id[1] == 'P') {
            const size_t comma = sentence.find(',');
            if (comma != std::string::npos && sentence.compare(0, comma, id) == 0) return int(i);
        } else if (id.size() > 3 && sentence.size() >= id.size() &&
                   sentence.compare(3, id.size() - 3, id, 3, id.size() - 3) == 0) {
            return int(i);
        }
    }
    return -1;
}

bool NmeaRateTable::ShowSentence(int row, std::string_view sentence) {
    if (row < 0 || size_t(row) >= rows_.size()) return false;
    Row& target = rows_[size_t(row)];
    if (target.paused) return false;
    // Into the row's own text, which keeps its room from one sentence to the next.
    target.contents.assign(sentence.substr(0, sentence.find_first_of("\r\n")));
    return true;
}

std::string NmeaRateTable::Command(int row, OutputRate rate) const {
    if (row < 0 || size_t(row) >= rows_.size()) return {};
    bool offered = false;
    for (const RateChoice& choice : Choices()) offered = offered || choice.rate == rate;
    const char* suffix = Suffix(rate);
    if (!offered || suffix == nullptr) return {};
    return "[OUTPUT]" + rows_[size_t(row)].commandName + suffix;
}

std::string NmeaRateTable::ChooseRate(int row, OutputRate rate) {
    const std::string command = Command(row, rate);
    if (!command.empty()) rows_[size_t(row)].rate = rate;
    return command;
}

OutputRate NmeaRateTable::RateOfListing(const std::string& trigger, const std::string& period) const {
    if (trigger == "OFF") return RATE_OFF;
    if (kind_ == Kind::Almanac) {
        if (trigger == "ONCE") return RATE_ONCE;
        if (trigger == "ONCHANGE") return RATE_ONCHANGE;
        return RATE_UNKNOWN;
    }
    double seconds = 0;
    if (trigger == "ONTIME" && ReadPeriod(period, seconds)) {
        if (SamePeriod(seconds, 0.1)) return RATE_10HZ;
        if (SamePeriod(seconds, 0.2)) return RATE_5HZ;
        if (SamePeriod(seconds, 0.5)) return RATE_2HZ;
        if (SamePeriod(seconds, 1.0)) return RATE_1HZ;
    }
    if (trigger == "ONCHANGE") return RATE_ONCHANGE;
    if (trigger == "ONCE") return RATE_ONCE;
    return RATE_UNKNOWN;
}

void NmeaRateTable::SetRateOf(const std::string& commandName, const std::string& trigger,
                              const std::string& period) {
    const OutputRate rate = RateOfListing(trigger, period);
    for (Row& row : rows_)
        if (row.commandName == commandName) row.rate = rate;
}

void NmeaRateTable::SetPaused(int row, bool paused) {
    if (row >= 0 && size_t(row) < rows_.size()) rows_[size_t(row)].paused = paused;
}

void NmeaRateTable::ClearContents() {
    for (Row& row : rows_)
        if (!row.paused) row.contents.clear();
}

std::vector<std::string> NmeaRateTable::SetAllRates(OutputRate rate) {
    std::vector<std::string> commands;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].paused) continue;
        const std::string command = ChooseRate(int(i), rate);
        if (!command.empty()) commands.push_back(command);
    }
    if (!commands.empty()) ClearContents();
    return commands;
}

void NmeaRateTable::PauseAll(bool paused) {
    bool changed = false;
    for (Row& row : rows_) {
        changed = changed || row.paused != paused;
        row.paused = paused;
    }
    if (changed) ClearContents();
}
