#include "ntrip/qt/CConfigureNtripClientDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ntrip/NtripClientSettingsStore.h"
#include "ntrip/NtripStatusTexts.h"
#include "ntrip/qt/NtripStatusPane.h"
#include "ntrip/NtripClientSession.h"
#include "ntrip/NtripSourcetableFetch.h"
#include "platform/SecretStore.h"
#include "platform/qt/DialogControl.h"

namespace {

// Rows of the mountpoint list shown without scrolling.
constexpr int kVisibleMountpointRows = 8;

// A line of text with a little room, not the style's roomier default.
int CompactRowHeight(const QWidget& table) { return table.fontMetrics().height() + 4; }

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

QLabel* MakeNote(QWidget* parent, int id) {
    auto* note = NameControl(new QLabel(parent), id);
    // The caster's words and the system's reasons are shown as they are, never as markup.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->hide();
    return note;
}

// Wide enough for what the field takes, no wider.
QLineEdit* MakeField(QWidget* parent, int id, const QString& widest) {
    auto* field = NameControl(new QLineEdit(parent), id);
    if (!widest.isEmpty())
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(widest) +
                             2 * field->fontMetrics().averageCharWidth() + 8);
    return field;
}

}  // namespace

CConfigureNtripClientDlg::CConfigureNtripClientDlg(const ReceiverWindowServices& services,
                                                   NtripClientSession& session, NtripSourcetableFetch& fetch,
                                                   SecretStore& secrets, const NtripPositionSource& rover,
                                                   ProfileStore& profile, const Clock& clock, QWidget* parent)
    : CConfigureBaseDlg(kTemplateId, services, parent),
      session_(session),
      fetch_(fetch),
      secrets_(secrets),
      rover_(rover),
      profile_(profile) {
    setWindowTitle(QStringLiteral("NTRIP Client"));
    m_bAutoStopTimer = false;

    auto* layout = new QVBoxLayout(this);
    // A note that appears grows the dialog rather than squeezing the rows into each other.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    BuildCasterGroup(*layout);
    BuildMountpointGroup(*layout);

    start_ = NameControl(new QPushButton(QStringLiteral("&Start"), this), kStart);
    stop_ = NameControl(new QPushButton(QStringLiteral("S&top"), this), kStop);
    start_->setAutoDefault(false);
    stop_->setAutoDefault(false);
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    startNote_ = MakeNote(this, kStartNote);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addWidget(startNote_, 1);
    buttons->addStretch();
    layout->addLayout(buttons);

    statusPane_ = new NtripStatusPane(clock, this);
    layout->addWidget(statusPane_, 1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(MakeCloseButton());
    layout->addLayout(closeRow);

    const NtripClientProfile stored = NtripClientSettingsStore::Load(profile_);
    if (stored.rememberPassword)
        rememberedKey_ = NtripClientSettingsStore::PasswordKey(stored.settings.caster);
    ShowForm(NtripClientForm::FromProfile(stored));
    session_.AddObserver(*this);
    OnNtripStatus(session_.Status());
    if (stored.rememberPassword) ReadRememberedPassword();
    StartTimer(NtripStatusTexts::kAgeTickMs);
}

CConfigureNtripClientDlg::~CConfigureNtripClientDlg() {
    session_.RemoveObserver(*this);
    // A list still being read is not wanted any more; its result must not reach a dialog that is gone.
    fetch_.Cancel();
}

void CConfigureNtripClientDlg::BuildCasterGroup(QVBoxLayout& layout) {
    auto* group = new QGroupBox(QStringLiteral("Caster"), this);
    auto* grid = new QGridLayout(group);
    host_ = MakeField(group, kHost, QString());
    host_->setPlaceholderText(QStringLiteral("host name, or paste ntrip://user@host:port/MOUNT"));
    port_ = MakeField(group, kPort, QStringLiteral("65535"));
    tls_ = NameControl(new QCheckBox(QStringLiteral("TLS"), group), kTls);
    version_ = NameControl(new QComboBox(group), kVersion);
    version_->addItem(QStringLiteral("2.0"), 2);
    version_->addItem(QStringLiteral("1.0"), 1);
    user_ = MakeField(group, kUser, QString());
    password_ = MakeField(group, kPassword, QString());
    password_->setEchoMode(QLineEdit::Password);
    rememberPassword_ =
        NameControl(new QCheckBox(QStringLiteral("Remember password"), group), kRememberPassword);
    keyringNote_ = MakeNote(group, kKeyringNote);
    connect(port_, &QLineEdit::textEdited, this, [this] { OnPortEdited(); });
    connect(host_, &QLineEdit::editingFinished, this, [this] { OnHostEdited(); });
    connect(host_, &QLineEdit::textEdited, this, [this](const QString& text) { OnHostTyped(text); });
    for (QLineEdit* field : {host_, port_})
        connect(field, &QLineEdit::textChanged, this, [this] { OnCasterChanged(); });

    grid->addWidget(new QLabel(QStringLiteral("Host:"), group), 0, 0);
    grid->addWidget(host_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Port:"), group), 0, 2);
    grid->addWidget(port_, 0, 3);
    grid->addWidget(tls_, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("NTRIP version:"), group), 0, 5);
    grid->addWidget(version_, 0, 6);
    grid->addWidget(new QLabel(QStringLiteral("User:"), group), 1, 0);
    grid->addWidget(user_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password:"), group), 1, 2);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password_, 1);
    passwordRow->addWidget(rememberPassword_);
    grid->addLayout(passwordRow, 1, 3, 1, 4);
    grid->addWidget(keyringNote_, 2, 0, 1, 7);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    layout.addWidget(group);
}

void CConfigureNtripClientDlg::BuildMountpointGroup(QVBoxLayout& layout) {
    auto* group = new QGroupBox(QStringLiteral("Mountpoint"), this);
    auto* column = new QVBoxLayout(group);

    getList_ = NameControl(new QPushButton(QStringLiteral("&Get list"), group), kGetList);
    getList_->setAutoDefault(false);
    connect(getList_, &QPushButton::clicked, this, [this] { OnGetList(); });
    listNote_ = NameControl(new QLabel(group), kListNote);
    listNote_->setTextFormat(Qt::PlainText);
    listNote_->setWordWrap(true);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(getList_);
    listRow->addWidget(listNote_, 1);
    column->addLayout(listRow);

    list_ = NameControl(new QTableWidget(0, NtripMountpointTable::kColumnCount, group), kMountpointList);
    QStringList titles;
    for (int c = 0; c < NtripMountpointTable::kColumnCount; ++c)
        titles << QString::fromLatin1(NtripMountpointTable::ColumnTitle(c));
    list_->setHorizontalHeaderLabels(titles);
    list_->verticalHeader()->hide();
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setWordWrap(false);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(NtripMountpointTable::kIdentifier, QHeaderView::Stretch);
    list_->verticalHeader()->setDefaultSectionSize(CompactRowHeight(*list_));
    const int rowHeight = list_->verticalHeader()->defaultSectionSize();
    list_->setMinimumHeight(list_->horizontalHeader()->sizeHint().height() +
                            kVisibleMountpointRows * rowHeight + 2 * list_->frameWidth());
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { OnMountpointPicked(); });
    column->addWidget(list_, 1);

    mountpoint_ = MakeField(group, kMountpoint, QStringLiteral("MMMMMMMMMMMMMMMM"));
    connect(mountpoint_, &QLineEdit::textEdited, this, [this] { pickedFormat_.clear(); });
    sendGga_ = NameControl(new QCheckBox(QStringLiteral("Send GGA every"), group), kSendGga);
    ggaInterval_ = MakeField(group, kGgaInterval, QStringLiteral("3600"));
    auto* mountRow = new QHBoxLayout;
    mountRow->addWidget(new QLabel(QStringLiteral("Mountpoint:"), group));
    mountRow->addWidget(mountpoint_);
    mountRow->addSpacing(12);
    mountRow->addWidget(sendGga_);
    mountRow->addWidget(ggaInterval_);
    mountRow->addWidget(new QLabel(QStringLiteral("s"), group));
    mountRow->addStretch();
    column->addLayout(mountRow);

    useReceiverPosition_ =
        NameControl(new QRadioButton(QStringLiteral("the receiver's"), group), kUseReceiverPosition);
    useTypedPosition_ = NameControl(new QRadioButton(QStringLiteral("typed:"), group), kUseTypedPosition);
    auto* choice = new QButtonGroup(group);
    choice->addButton(useReceiverPosition_);
    choice->addButton(useTypedPosition_);
    latitude_ = MakeField(group, kLatitude, QStringLiteral("-90.000000000"));
    longitude_ = MakeField(group, kLongitude, QStringLiteral("-180.000000000"));
    height_ = MakeField(group, kHeight, QStringLiteral("-1000.0000"));
    latitude_->setPlaceholderText(QStringLiteral("latitude"));
    longitude_->setPlaceholderText(QStringLiteral("longitude"));
    height_->setPlaceholderText(QStringLiteral("height"));
    auto* positionRow = new QHBoxLayout;
    positionRow->addWidget(new QLabel(QStringLiteral("Position for the GGA:"), group));
    positionRow->addWidget(useReceiverPosition_);
    positionRow->addWidget(useTypedPosition_);
    positionRow->addWidget(latitude_);
    positionRow->addWidget(new QLabel(QStringLiteral("\u00b0"), group));
    positionRow->addWidget(longitude_);
    positionRow->addWidget(new QLabel(QStringLiteral("\u00b0"), group));
    positionRow->addWidget(height_);
    positionRow->addWidget(new QLabel(QStringLiteral("m"), group));
    positionRow->addStretch();
    column->addLayout(positionRow);
    layout.addWidget(group, 2);
}

void CConfigureNtripClientDlg::ShowForm(const NtripClientForm& form) {
    host_->setText(FromUtf8(form.host));
    hostBefore_ = host_->text();
    port_->setText(FromUtf8(form.port));
    tls_->setChecked(form.tls);
    user_->setText(FromUtf8(form.user));
    password_->setText(FromUtf8(form.password));
    rememberPassword_->setChecked(form.rememberPassword);
    version_->setCurrentIndex(version_->findData(form.version == 1 ? 1 : 2));
    mountpoint_->setText(FromUtf8(form.mountpoint));
    pickedFormat_ = form.streamFormat;
    sendGga_->setChecked(form.sendGga);
    ggaInterval_->setText(FromUtf8(form.ggaInterval));
    (form.useTypedPosition ? useTypedPosition_ : useReceiverPosition_)->setChecked(true);
    latitude_->setText(FromUtf8(form.latitude));
    longitude_->setText(FromUtf8(form.longitude));
    height_->setText(FromUtf8(form.height));
}

NtripClientForm CConfigureNtripClientDlg::ReadForm() const {
    NtripClientForm form;
    form.host = ToUtf8(host_->text());
    form.port = ToUtf8(port_->text());
    form.tls = tls_->isChecked();
    form.user = ToUtf8(user_->text());
    form.password = ToUtf8(password_->text());
    form.version = version_->currentData().toInt();
    form.mountpoint = ToUtf8(mountpoint_->text());
    form.streamFormat = pickedFormat_;
    form.sendGga = sendGga_->isChecked();
    form.ggaInterval = ToUtf8(ggaInterval_->text());
    form.useTypedPosition = useTypedPosition_->isChecked();
    form.latitude = ToUtf8(latitude_->text());
    form.longitude = ToUtf8(longitude_->text());
    form.height = ToUtf8(height_->text());
    form.rememberPassword = rememberPassword_->isChecked();
    return form;
}

void CConfigureNtripClientDlg::FocusField(NtripClientForm::Field field) {
    using Field = NtripClientForm::Field;
    QLineEdit* edit = nullptr;
    switch (field) {
        case Field::kHost:
            edit = host_;
            break;
        case Field::kPort:
            edit = port_;
            break;
        case Field::kMountpoint:
            edit = mountpoint_;
            break;
        case Field::kGgaInterval:
            edit = ggaInterval_;
            break;
        case Field::kPosition:
            edit = latitude_;
            break;
        case Field::kNone:
            break;
    }
    if (edit != nullptr) edit->setFocus();
}

void CConfigureNtripClientDlg::ShowNote(QLabel* note, const QString& text) {
    note->setText(text);
    note->setVisible(!text.isEmpty());
}

void CConfigureNtripClientDlg::OnStart() {
    const NtripClientForm form = ReadForm();
    const NtripClientForm::Checked checked = form.Check();
    if (!checked.profile) {
        ShowNote(startNote_, FromUtf8(checked.error));
        FocusField(checked.field);
        return;
    }
    ShowNote(startNote_, QString());
    NtripClientProfile kept = *checked.profile;
    kept.settings.caster.password.clear();
    if (!NtripClientSettingsStore::Save(profile_, kept))
        ShowNote(startNote_, QStringLiteral("The settings could not be kept in the profile store."));
    KeepPassword(kept, form.password);
    startingHere_ = true;
    const bool started = session_.Start(checked.profile->SessionSettings());
    startingHere_ = false;
    if (!started) {
        ShowNote(startNote_, FromUtf8(session_.Status().lastError));
        if (isVisible()) ShowStatus(session_.Status());
    }
}

void CConfigureNtripClientDlg::OnStop() {
    ShowNote(startNote_, QString());
    session_.Stop();
}

void CConfigureNtripClientDlg::KeepPassword(const NtripClientProfile& profile, const std::string& password) {
    const std::string key = NtripClientSettingsStore::PasswordKey(profile.settings.caster);
    QPointer<CConfigureNtripClientDlg> self(this);
    // The keyring keeps no password of a caster or user no longer used, nor one no longer wanted.
    if (rememberedKey_ && (!profile.rememberPassword || *rememberedKey_ != key)) {
        secrets_.Remove(*rememberedKey_, [self](const std::string& error) {
            if (self && !error.empty())
                self->ShowKeyringFailure(error, "an old password may still be kept there.");
        });
        rememberedKey_.reset();
    }
    if (profile.rememberPassword) {
        rememberedKey_ = key;
        secrets_.Write(key, password, [self](const std::string& error) {
            if (self && !error.empty()) self->ShowKeyringFailure(error, "the password is not remembered.");
        });
    }
}

void CConfigureNtripClientDlg::ReadRememberedPassword() {
    const NtripClientForm::CasterCheck checked = ReadForm().CheckCaster();
    if (!checked.caster) return;
    const std::string key = NtripClientSettingsStore::PasswordKey(*checked.caster);
    QPointer<CConfigureNtripClientDlg> self(this);
    secrets_.Read(key, [self](const std::optional<std::string>& secret, const std::string& error) {
        if (!self) return;
        if (!error.empty()) {
            self->password_->clear();
            self->password_->setFocus();
            self->ShowKeyringFailure(error, "enter the password.");
            return;
        }
        // A password typed meanwhile is the user's choice.
        if (secret && self->password_->text().isEmpty()) self->password_->setText(FromUtf8(*secret));
    });
}

void CConfigureNtripClientDlg::ShowKeyringFailure(const std::string& error, const char* consequence) {
    // The keyring's words already say what failed and why; the note adds only what follows.
    QString note = FromUtf8(error);
    if (!note.isEmpty()) note[0] = note[0].toUpper();
    ShowNote(keyringNote_, note + QStringLiteral("; ") + QString::fromLatin1(consequence));
}

void CConfigureNtripClientDlg::OnGetList() {
    const NtripClientForm::CasterCheck checked = ReadForm().CheckCaster();
    if (!checked.caster) {
        ShowNote(listNote_, FromUtf8(checked.error));
        FocusField(checked.field);
        return;
    }
    ClearList();
    listFor_ = ShownCaster();
    listNote_->show();
    listNote_->setText(QStringLiteral("Reading the caster's list\u2026"));
    getList_->setEnabled(false);
    QPointer<CConfigureNtripClientDlg> self(this);
    fetch_.Fetch(*checked.caster, version_->currentData().toInt(),
                 [self](const NtripSourcetableResult& result) {
                     if (self) self->OnSourcetable(result);
                 });
}

void CConfigureNtripClientDlg::OnSourcetable(const NtripSourcetableResult& result) {
    getList_->setEnabled(true);
    if (!result.ok) {
        ShowNote(listNote_, QStringLiteral("The list could not be read: %1").arg(FromUtf8(result.error)));
        return;
    }
    std::optional<GeodeticPosition> rover;
    if (const std::optional<NtripRoverFix> fix = rover_.LatestFix()) rover = fix->position;
    mountpoints_.emplace(result.mountpoints, rover);
    const QSignalBlocker quiet(list_);
    list_->clearContents();
    list_->setRowCount(int(mountpoints_->Rows().size()));
    int row = 0;
    for (const NtripMountpointTable::Row& entry : mountpoints_->Rows()) {
        for (int c = 0; c < NtripMountpointTable::kColumnCount; ++c) {
            // Table items are plain text: the caster's words are never read as markup.
            auto* item = new QTableWidgetItem(FromUtf8(entry.cells[size_t(c)]));
            if (NtripMountpointTable::IsNumberColumn(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            list_->setItem(row, c, item);
        }
        ++row;
    }
    ShowNote(listNote_, FromUtf8(mountpoints_->Note()));
    const int nearest = mountpoints_->Nearest();
    if (nearest < 0) return;
    for (int c = 0; c < NtripMountpointTable::kColumnCount; ++c) {
        QTableWidgetItem* item = list_->item(nearest, c);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    // A mountpoint typed or pasted is the user's choice; the nearest is only marked then.
    if (mountpoint_->text().trimmed().isEmpty()) {
        list_->selectRow(nearest);
        OnMountpointPicked();
    }
}

void CConfigureNtripClientDlg::ClearList() {
    fetch_.Cancel();
    getList_->setEnabled(true);
    listFor_.reset();
    mountpoints_.reset();
    const QSignalBlocker quiet(list_);
    list_->setRowCount(0);
    ShowNote(listNote_, QString());
}

std::pair<QString, QString> CConfigureNtripClientDlg::ShownCaster() const {
    return {host_->text().trimmed(), port_->text().trimmed()};
}

void CConfigureNtripClientDlg::OnCasterChanged() {
    // The list, or the one being read, is another caster's.
    if (listFor_ && *listFor_ != ShownCaster()) ClearList();
}

void CConfigureNtripClientDlg::OnMountpointPicked() {
    const QList<QTableWidgetItem*> picked = list_->selectedItems();
    if (picked.isEmpty() || !mountpoints_) return;
    const int row = picked.front()->row();
    if (row < 0 || size_t(row) >= mountpoints_->Rows().size()) return;
    const NtripMountpoint& entry = mountpoints_->Rows()[size_t(row)].mountpoint;
    mountpoint_->setText(FromUtf8(entry.mountpoint));
    pickedFormat_ = entry.format;
    // A mountpoint that wants the rover's position gets it; the user may still tick it for others.
    if (entry.needsGga) sendGga_->setChecked(true);
}

void CConfigureNtripClientDlg::OnPortEdited() {
    if (NtripClientForm::PortWantsTls(ToUtf8(port_->text()))) tls_->setChecked(true);
}

void CConfigureNtripClientDlg::OnHostTyped(const QString& text) {
    // Several characters at once are a paste (or a drop): an address in them fills the fields now.
    const bool pasted = text.size() > hostBefore_.size() + 1;
    hostBefore_ = text;
    if (!pasted) return;
    std::string error;
    if (const std::optional<NtripClientForm> address = ReadForm().WithAddress(ToUtf8(text), error)) {
        ShowForm(*address);
        ShowNote(startNote_, QString());
    } else if (const std::optional<NtripClientForm> masked = ReadForm().WithPasswordTakenFrom(ToUtf8(text))) {
        ShowForm(*masked);
    }
}

void CConfigureNtripClientDlg::OnHostEdited() {
    std::string error;
    const std::optional<NtripClientForm> pasted = ReadForm().WithAddress(ToUtf8(host_->text()), error);
    if (pasted) {
        ShowForm(*pasted);
        ShowNote(startNote_, QString());
    } else if (!error.empty()) {
        if (const std::optional<NtripClientForm> masked = ReadForm().WithPasswordTakenFrom(ToUtf8(host_->text())))
            ShowForm(*masked);
        ShowNote(startNote_, QStringLiteral("The address could not be read: %1.").arg(FromUtf8(error)));
    }
}

void CConfigureNtripClientDlg::OnTimer(unsigned id) {
    CConfigureBaseDlg::OnTimer(id);
    if (isVisible()) statusPane_->RefreshAge();
}

void CConfigureNtripClientDlg::OnNtripStatus(const NtripClientStatus& status) {
    // A client started elsewhere (the command line) is the one the fields show.
    if (status.Running() && start_->isEnabled() && !startingHere_) ShowRunningSettings();
    if (isVisible()) ShowStatus(status);
    ShowButtons(status);
}

void CConfigureNtripClientDlg::ShowStatus(NtripClientStatus status) {
    // A start the session refused is said beside the buttons, not a second time in the pane.
    if (!status.Running() && !startNote_->isHidden() && FromUtf8(status.lastError) == startNote_->text())
        status.lastError.clear();
    statusPane_->Show(status);
}

void CConfigureNtripClientDlg::ShowRunningSettings() {
    if (!session_.Status().Running()) return;
    ShowForm(ReadForm().WithRunning(session_.Settings()));
}

void CConfigureNtripClientDlg::showEvent(QShowEvent* event) {
    CConfigureBaseDlg::showEvent(event);
    ShowRunningSettings();
    ShowStatus(session_.Status());
}

void CConfigureNtripClientDlg::ShowButtons(const NtripClientStatus& status) {
    start_->setEnabled(!status.Running());
    stop_->setEnabled(status.Running());
}
