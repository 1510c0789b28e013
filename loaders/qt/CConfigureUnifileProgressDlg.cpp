#include "loaders/qt/CConfigureUnifileProgressDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

#include "frameapi/StatusPanes.h"
#include "loaders/qt/CUnifileOptions.h"
#include "loaders/qt/LoaderPromptIcon.h"
#include "loaders/tables/TraceFileAppender.h"
#include "loaders/tables/UnifileHardwareCheck.h"
#include "platform/qt/DialogControl.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/CScrollEdit.h"

const int CConfigureUnifileProgressDlg::kNvramIds[kBoxCount] = {1504, 1505, 1507, 1509, 1512};
const int CConfigureUnifileProgressDlg::kDiskIds[kBoxCount] = {1499, 1500, 1501, 1502, 1503};
const char* const CConfigureUnifileProgressDlg::kCloseWhileProgrammingQuestion =
    "The receiver's flash is being erased or written. Closing now may leave the receiver unable to "
    "start.\r\nClose anyway?";
const char* const CConfigureUnifileProgressDlg::kUnparsedFileText =
    "Unable to Parse download file, please recheck ...";

namespace {

// Caption of the boxes that name no caption of their own.
constexpr char kProgramCaption[] = "Tessaview";

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

CConfigureUnifileProgressDlg::CConfigureUnifileProgressDlg(const ReceiverWindowServices& services,
                                                           UnifileSession& session,
                                                           const UnifileReceiver& receiver, StatusPanes& panes,
                                                           const ReceiverPortSettings& receiverPort,
                                                           QWidget* parent)
    : CLoaderWindowDlg(kTemplateId, services, kLogLines, parent),
      session_(session),
      receiver_(receiver),
      panes_(panes),
      receiverPort_(receiverPort),
      trace_(settings_, *this, &LocalNow),
      worker_(Router()) {
    BuildControls();
    session_.AddObserver(this);
    if (session_.Running()) {
        ShowRun();
        return;
    }
    ShowVersions(receiver_.versions);

    if (receiver_.portKind < 1 || receiver_.portKind > 10) {
        Refuse("Unsupported Port",
               "This unit is not connected to a supported GPS receiver\n"
               "The receiver may be experiencing connection problems,\n"
               "the power cable may not be properly connected, or\n"
               "the data cable may not be securely attached.\n"
               "\nPlease recheck these items and try again!\n",
               PromptIcon::Warning);
    } else if (receiver_.productType < 1 || receiver_.productType > 3) {
        Refuse("Unsupported Product type", "It may not be possible to safely load the firmware.\n",
               PromptIcon::Warning);
    } else {
        ParseUnifile();
    }
}

CConfigureUnifileProgressDlg::~CConfigureUnifileProgressDlg() { session_.RemoveObserver(this); }

void CConfigureUnifileProgressDlg::ShowVersions(const UnifileVersionRows& rows) {
    const std::string versions[kBoxCount] = {rows.boot1, rows.boot2, rows.nav, rows.pioBoot, rows.pioApp};
    for (int i = 0; i < kBoxCount; ++i) nvram_[i]->setText(Latin1Text(versions[i]));
}

void CConfigureUnifileProgressDlg::ShowRun() {
    const UnifileSessionState& state = session_.State();
    showsRun_ = true;
    settings_ = session_.TraceSettings();
    ShowVersions(state.versions);
    boxes_ = state.boxes;
    for (size_t i = 0; i < boxes_.size() && i < size_t(kBoxCount); ++i) disk_[i]->setChecked(boxes_[i].checked);
    for (const std::string& text : state.run.log) AppendLog(text);
    OnLoaderProgress(state.run);
    OnUnifileShown(state);
}

void CConfigureUnifileProgressDlg::BuildControls() {
    auto* nvramBox = new QGroupBox(QStringLiteral("Version Number of Images in NVRAM"), this);
    auto* nvramLayout = new QVBoxLayout(nvramBox);
    auto* diskBox = new QGroupBox(QStringLiteral("Version Number of Images on Disk (Check to load)"), this);
    auto* diskLayout = new QVBoxLayout(diskBox);
    for (int i = 0; i < kBoxCount; ++i) {
        nvram_[i] = NameControl(new QLabel(nvramBox), kNvramIds[i]);
        nvram_[i]->setTextFormat(Qt::PlainText);
        nvramLayout->addWidget(nvram_[i]);
        disk_[i] = NameControl(new QCheckBox(diskBox), kDiskIds[i]);
        disk_[i]->setEnabled(false);
        diskLayout->addWidget(disk_[i]);
    }

    auto* options = NameControl(new QPushButton(QStringLiteral("Options"), this), kOptions);
    start_ = NameControl(new QPushButton(QStringLiteral("Start"), this), kStart);
    start_->setEnabled(false);
    connect(options, &QPushButton::clicked, this, [this] { OnOptions(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(nvramBox, 1);
    boxes->addWidget(diskBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(options);
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(MakeCloseButton());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(log_, 1);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    resize(760, 520);
}

void CConfigureUnifileProgressDlg::ParseUnifile() {
    const bool started =
        worker_.Start([this, path = receiver_.filePath, settings = settings_](const Event&, WorkerReporter&) {
            auto parse = std::make_shared<UnifileFileParse>(UnifileFileParse::Run(path, settings, &LocalNow));
            // The parse is the job's last report.
            worker_.EndWith(
                [this, parse] { worker_.Handoff().Post([this, parse] { ShowParse(std::move(*parse)); }); });
        });
    if (started) return;
    trace_.Error("Can't start the parse of " + receiver_.filePath);
    Refuse(kProgramCaption, kUnparsedFileText, PromptIcon::Error);
}

void CConfigureUnifileProgressDlg::ShowParse(UnifileFileParse parse) {
    for (const std::string& line : parse.windowLines) AppendWindowLine(line);
    if (!parse.parsed) {
        Refuse(kProgramCaption, kUnparsedFileText, PromptIcon::Error);
        return;
    }
    table_ = parse.table;
    boxes_ = UnifileImageSelector::Select(table_, receiver_.productType, receiver_.versions);
    if (table_.count > 0)
        setWindowTitle(QStringLiteral("Ready To Downline Load File ") +
                       QString::fromStdString(receiver_.filePath));
    for (size_t i = 0; i < boxes_.size() && i < size_t(kBoxCount); ++i) {
        disk_[i]->setText(Latin1Text(boxes_[i].text));
        disk_[i]->setChecked(boxes_[i].checked);
        disk_[i]->setEnabled(true);
    }
    parsed_ = true;
    start_->setEnabled(true);
    WhenShown([this] { OnFileParsed(); });
}

void CConfigureUnifileProgressDlg::OnFileParsed() {
    std::vector<std::string> boxTexts;
    for (const UnifileCheckBox& box : boxes_) boxTexts.push_back(box.text);
    const std::optional<int> serial =
        receiver_.serialKnown ? std::optional<int>(receiver_.serialNumber) : std::nullopt;
    if (UnifileHardwareCheck::Check(boxTexts, receiver_.versions, serial, trace_))
        Prompts().Ask(UnifileHardwareCheck::kWarningText, UnifileHardwareCheck::kWarningCaption,
                      PromptButtons::Ok, PromptIcon::Warning);
}

void CConfigureUnifileProgressDlg::Refuse(const std::string& caption, const std::string& text,
                                          PromptIcon icon) {
    WhenShown([this, caption, text, icon] {
        Prompts().Ask(text, caption, PromptButtons::Ok, icon);
        EndDialogWithCancelStatus();
    });
}

void CConfigureUnifileProgressDlg::EndDialogWithCancelStatus() {
    trace_.EntryExit("EndDialogWithCancelStatus");
    SetFirmwareLoadActive(false);
    EndDialog(LoaderHost::Outcome::kCancel);
}

void CConfigureUnifileProgressDlg::EndDialog(LoaderHost::Outcome outcome) {
    ended_ = true;
    done(outcome == LoaderHost::Outcome::kOk ? QDialog::Accepted : QDialog::Rejected);
}

void CConfigureUnifileProgressDlg::WhenShown(std::function<void()> step) {
    auto guarded = [this, step = std::move(step)] {
        if (!ended_) step();
    };
    if (isVisible())
        QTimer::singleShot(0, this, guarded);
    else
        whenShown_.push_back(std::move(guarded));
}

void CConfigureUnifileProgressDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    if (event->spontaneous()) return;
    std::vector<std::function<void()>> steps = std::move(whenShown_);
    whenShown_.clear();
    for (std::function<void()>& step : steps) QTimer::singleShot(0, this, std::move(step));
}

void CConfigureUnifileProgressDlg::OnStart() {
    if (showsRun_ || !parsed_ || session_.Running()) return;
    std::vector<UnifileCheckBox> boxes = boxes_;
    for (size_t i = 0; i < boxes.size() && i < size_t(kBoxCount); ++i)
        boxes[i].checked = disk_[i]->isChecked();
    start_->setEnabled(false);
    for (QCheckBox* box : disk_) box->setEnabled(false);

    UnifileDownloadSetup setup;
    setup.filePath = receiver_.filePath;
    setup.portKind = receiver_.portKind;
    setup.baud = receiver_.baud != 0 ? receiver_.baud : session_.CurrentBaud();
    setup.portName = receiverPort_.portName;
    setup.parityLetter = receiverPort_.ParityLetter();
    showsRun_ = true;
    session_.SetTraceSettings(settings_);
    session_.Start(setup, table_, std::move(boxes), receiver_.versions, {"[PING]", "[PIOPING]"});
}

void CConfigureUnifileProgressDlg::OnOptions() {
    CUnifileOptions options(settings_, this);
    if (options.exec() != QDialog::Accepted) return;
    settings_ = options.Settings();
    if (showsRun_) session_.SetTraceSettings(settings_);
}

void CConfigureUnifileProgressDlg::OnClose() {
    if (ended_) return;
    if (showsRun_ && session_.Programming()) {
        if (Prompts().Ask(kCloseWhileProgrammingQuestion, windowTitle().toStdString(), PromptButtons::YesNo,
                          PromptIcon::Warning) != PromptAnswer::Yes)
            return;
    }
    if (showsRun_ && session_.Running()) {
        session_.Close();  // ends the dialog when the run ends
        return;
    }
    SetFirmwareLoadActive(false);
    EndDialog(LoaderHost::Outcome::kOk);
}

void CConfigureUnifileProgressDlg::OnLoaderProgress(const LoaderSessionState& state) {
    ShowStatus(state.status);
    ShowProgress(state.progress);
}

void CConfigureUnifileProgressDlg::OnLoaderMessage(const std::string& text, LoaderHost::Icon icon) {
    Prompts().Ask(text, windowTitle().toStdString(), PromptButtons::Ok, PromptIconOf(icon));
}

void CConfigureUnifileProgressDlg::OnUnifileShown(const UnifileSessionState& state) {
    if (!state.title.empty()) setWindowTitle(Latin1Text(state.title));
    // Only boxes that show an image of the file.
    for (size_t i = 0; i < state.boxes.size() && i < boxes_.size() && i < size_t(kBoxCount); ++i)
        disk_[i]->setText(Latin1Text(state.boxes[i].text));
    if (state.firmwareLoadActive != firmwareLoadActive_) SetFirmwareLoadActive(state.firmwareLoadActive);
}

void CConfigureUnifileProgressDlg::SetFirmwareLoadActive(bool active) {
    firmwareLoadActive_ = active;
    panes_.SetFirmwareLoadActive(active);
}

void CConfigureUnifileProgressDlg::AppendWindowLine(const std::string& line) {
    log_->AddText(Latin1Text(line), true);
}

bool CConfigureUnifileProgressDlg::AppendFileLine(const std::string& path, const std::string& line) {
    return TraceFileAppender::Append(path, line);
}
