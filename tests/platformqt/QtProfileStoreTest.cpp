/*
 * Tests for QtProfileStore, which keeps string and int values by section and key in an INI-style
 * file at a given path. Each test works in its own QTemporaryDir. A value is written through one
 * store and usually read back through a fresh store on the same file, so it must have reached the
 * file and not only memory. ReadIni parses the file separately to check its layout on disk. The
 * tests also cover defaults for missing data, int parsing, hand-written files, write failures and
 * the default path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <climits>
#include <map>
#include <string>

#include "platform/qt/QtProfileStore.h"

namespace {

using IniContents = std::map<std::string, std::map<std::string, std::string>>;

// The file as a text editor shows it: [section] headers and key=value lines.
IniContents ReadIni(const QString& path) {
    // A file that cannot be opened gives an empty map. Lines are trimmed, a key=value line splits
    // at its first '=', so values may contain '=', and pairs before any header land under the
    // empty section name.
    QFile file(path);
    IniContents contents;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return contents;
    std::string section;
    while (!file.atEnd()) {
        const std::string line = file.readLine().trimmed().toStdString();
        // The length check needs at least one character between the brackets, so "[]" is not a
        // header.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (const size_t eq = line.find('='); eq != std::string::npos) {
            contents[section][line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return contents;
}

// Each test gets a fresh temporary folder; Path names the profile file inside it.
class QtProfileStoreTest : public ::testing::Test {
  protected:
    QString Path() const { return folder.filePath("Tessaview.ini"); }
    QTemporaryDir folder;
};

}  // namespace

// The values probe INI hazards: an empty value, surrounding spaces, the "@Variant(" prefix Qt's
// settings format uses for encoded values, ';' and '#', non-ASCII bytes and a CR LF pair; each
// must come back exactly.
TEST_F(QtProfileStoreTest, StringsSurviveAFreshStoreOnTheSameFile) {
    ASSERT_TRUE(folder.isValid());
    const std::map<std::string, std::string> values = {
        {"PORTTYPE", "ETHERNET"},
        {"CONNECTION", "/dev/ttyUSB0,57600,N,ZEPH,0,0"},
        {"EMPTY", ""},
        {"SPACES", "  leading and trailing  "},
        {"AT", "@Variant(not really)"},
        {"SEMICOLON", "a;b # not a comment"},
        {"UTF8",
         "Stra\xC3\x9F"
         "e \xE2\x82\xAC"},
        {"LINES", "one\r\ntwo"},
    };
    {
        // The writing store is destroyed before the fresh one reads, so the check covers what is
        // on disk.
        QtProfileStore store(Path());
        for (const auto& [key, value] : values) EXPECT_TRUE(store.WriteString("Settings", key, value)) << key;
    }
    const QtProfileStore reread(Path());
    for (const auto& [key, value] : values)
        EXPECT_EQ(reread.GetString("Settings", key, "default"), value) << key;
}

// Each int, including both limits, is read back by a fresh store. Text that parses as an int reads
// as that int, a word gives the default, and a number beyond int range gives the default rather
// than a wrapped value.
TEST_F(QtProfileStoreTest, IntsRoundTripAndUnreadableValuesGiveTheDefault) {
    QtProfileStore store(Path());
    for (int value : {0, 1, -1, 115200, INT_MAX, INT_MIN}) {
        ASSERT_TRUE(store.WriteInt("Window", "Width", value));
        EXPECT_EQ(QtProfileStore(Path()).GetInt("Window", "Width", 7), value);
    }
    ASSERT_TRUE(store.WriteString("Window", "Text", "42"));
    EXPECT_EQ(store.GetInt("Window", "Text", 7), 42) << "a number written as text reads as a number";
    ASSERT_TRUE(store.WriteString("Window", "Word", "CHECKED"));
    EXPECT_EQ(store.GetInt("Window", "Word", 7), 7);
    ASSERT_TRUE(store.WriteString("Window", "TooBig", "99999999999"));
    EXPECT_EQ(store.GetInt("Window", "TooBig", 7), 7);
    ASSERT_TRUE(store.WriteInt("Window", "Number", 12));
    EXPECT_EQ(store.GetString("Window", "Number", ""), "12");
}

// Reading a file that does not exist gives defaults and must not create it; an unknown section, or
// a key differing only in letter case, also gives the default.
TEST_F(QtProfileStoreTest, MissingFileSectionOrKeyReadsAsTheDefault) {
    const QtProfileStore missing(folder.filePath("never-written.ini"));
    EXPECT_EQ(missing.GetString("Settings", "PORTTYPE", "COM"), "COM");
    EXPECT_EQ(missing.GetInt("Settings", "COM_BAUD", 115200), 115200);
    EXPECT_FALSE(QFile::exists(folder.filePath("never-written.ini"))) << "reading creates nothing";

    QtProfileStore store(Path());
    ASSERT_TRUE(store.WriteString("Settings", "PORTTYPE", "USB"));
    EXPECT_EQ(store.GetString("Settings", "COM_BAUD", "115200"), "115200");
    EXPECT_EQ(store.GetString("Other", "PORTTYPE", "COM"), "COM");
    EXPECT_EQ(store.GetString("Settings", "porttype", "COM"), "COM") << "key names are exact";
}

// The whole file must hold exactly these sections and keys, with the int stored as plain decimal
// text.
TEST_F(QtProfileStoreTest, FileHoldsSectionsAndKeysAsWritten) {
    QtProfileStore store(Path());
    ASSERT_TRUE(store.WriteString("Settings", "PORTTYPE", "ETHERNET"));
    ASSERT_TRUE(store.WriteString("Settings", "ETH_IPADDR", "192.168.1.2"));
    ASSERT_TRUE(store.WriteInt("ObsforgeDlgSettings", "RinexVersion", 211));
    const IniContents expected = {
        {"Settings", {{"PORTTYPE", "ETHERNET"}, {"ETH_IPADDR", "192.168.1.2"}}},
        {"ObsforgeDlgSettings", {{"RinexVersion", "211"}}},
    };
    EXPECT_EQ(ReadIni(Path()), expected);
}

// A hand-written file with CR LF line ends must read without stray characters, and its number must
// also read as an int.
TEST_F(QtProfileStoreTest, ReadsAFileWrittenByHand) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Settings]\r\nPORTTYPE=BLUETOOTH\r\nCOM_BAUD=57600\r\nCONNECTION=/dev/ttyUSB0,57600,N\r\n");
    file.close();
    const QtProfileStore store(Path());
    EXPECT_EQ(store.GetString("Settings", "PORTTYPE", "COM"), "BLUETOOTH");
    EXPECT_EQ(store.GetInt("Settings", "COM_BAUD", 0), 57600);
    EXPECT_EQ(store.GetString("Settings", "CONNECTION", ""), "/dev/ttyUSB0,57600,N");
}

// A regular file stands where the directory of the profile must go, so creating the file is
// impossible and both kinds of write must return false.
TEST_F(QtProfileStoreTest, WriteToAnUnwritablePlaceFails) {
    // A file stands where the store's folder would have to be.
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QtProfileStore store(folder.filePath("blocker/Tessaview.ini"));
    EXPECT_FALSE(store.WriteString("Settings", "PORTTYPE", "USB"));
    EXPECT_FALSE(store.WriteInt("Settings", "COM_BAUD", 9600));

    // A failure does not stick: once the place can be written, the next write succeeds.
    ASSERT_TRUE(QFile::remove(folder.filePath("blocker")));
    ASSERT_TRUE(QDir(folder.path()).mkdir("blocker"));
    EXPECT_TRUE(store.WriteString("Settings", "ETH_PORT", "4361"));
    EXPECT_EQ(ReadIni(folder.filePath("blocker/Tessaview.ini"))["Settings"]["ETH_PORT"], "4361");
}

// The default path is the generic config location, then the organisation folder, then the given
// program name with ".ini".
TEST(QtProfileStoreDefaultPathTest, OneFilePerProgramUnderTheOrganisationFolder) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(QtProfileStore::DefaultPath("Tessaview"), config + "/Korvex Technology/Tessaview.ini");
    EXPECT_EQ(QtProfileStore::DefaultPath("Obsforge"), config + "/Korvex Technology/Obsforge.ini");
}
