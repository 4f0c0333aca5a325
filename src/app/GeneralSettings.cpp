/*
 * Builds the General part of the settings in one column: the open-at-login toggle with an error
 * line under it, the low-disk alert picker, the Full Disk Access row and the version line. The
 * toggle's row is set on only after LoginItem accepts the change. The picker writes each choice
 * straight into the free-space history. The access row is rebuilt from Preferences each time it
 * emits hasFDAChanged.
 */
#include "app/GeneralSettings.h"

#include "hardware/StorageHistory.h"
#include "platform/desktop/PlatformWords.h"
#include "util/Preferences.h"
#include "platform/desktop/FullDiskAccess.h"
#include "platform/desktop/LoginItem.h"
#include "platform/desktop/Symbols.h"
#include "ui/paint/Boxes.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/Module.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/SymbolLabel.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/controls/ToggleRow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

GeneralSettings::GeneralSettings(Preferences& preferences, StorageHistory& history, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_history(history)
    , m_login(new ToggleRow(PlatformWords::openAtLoginToggle(), LoginItem::isEnabled()))
    , m_loginError(TextLabel::wrapped({}, Symbols::textFont(11), Theme::orange()))
    , m_version(TextLabel::wrapped(versionText(), Symbols::textFont(11), Theme::faintText()))
{
    // The error line stays hidden until a change fails.
    m_loginError->hide();
    // A toggle goes through setLaunchAtLogin, which decides what the row shows.
    connect(m_login, &ToggleRow::toggled, this, &GeneralSettings::setLaunchAtLogin);

    // The access row sits in its own widget, so showAccess can empty and refill its layout while
    // the widget keeps its place in the column.
    m_access = new QWidget;
    m_accessLayout = Boxes::row(m_access, 8);

    QVBoxLayout* column = Boxes::column(this, 12);
    column->addWidget(new SymbolLabel(QStringLiteral("gearshape"), Qt::white, QStringLiteral("General"), 14,
                                      QFont::DemiBold));
    column->addWidget(m_login);
    column->addWidget(m_loginError);
    column->addWidget(lowDiskRow());
    column->addWidget(m_access);
    column->addWidget(m_version);

    connect(&m_preferences, &Preferences::hasFDAChanged, this, &GeneralSettings::showAccess);
    // The first call builds the row for the current state.
    showAccess();
}

QString GeneralSettings::loginError() const
{
    return m_loginError->text();
}

QString GeneralSettings::versionText()
{
    const QString version = QCoreApplication::applicationVersion();
    // Without an application version, the line reads "dev".
    return QStringLiteral("Brimstack %1 · No account, no tracking. Network is only used for app update checks "
                          "and the optional speed test.")
        .arg(version.isEmpty() ? QStringLiteral("dev") : version);
}

void GeneralSettings::setLaunchAtLogin(bool enabled)
{
    // An empty result means success; on failure the method returns before setOn, and the reason is
    // shown in the error line.
    if (const std::optional<QString> failure = LoginItem::setEnabled(enabled, QCoreApplication::applicationFilePath())) {
        m_loginError->setText(QStringLiteral("Couldn't change this: %1. Move Brimstack to Applications first.")
                                  .arg(*failure));
        m_loginError->show();
        return;
    }
    // A success also clears any error left by an earlier attempt.
    m_login->setOn(enabled);
    m_loginError->setText({});
    m_loginError->hide();
}

QWidget* GeneralSettings::lowDiskRow()
{
    // Values are in gigabytes, and 0 means no alert; the current choice comes from the history's
    // threshold.
    const QList<ChipPicker::Option> options = {
        {0, QStringLiteral("Off")},     {5, QStringLiteral("5 GB")},   {10, QStringLiteral("10 GB")},
        {20, QStringLiteral("20 GB")}, {50, QStringLiteral("50 GB")},
    };
    m_lowDisk = new ChipPicker(options, int(m_history.lowDiskAlertGB()), Module(Module::settings).tint());
    m_lowDisk->fitToChips();
    connect(m_lowDisk, &ChipPicker::activated, this,
            [this](const QVariant& value) { m_history.setLowDiskAlertGB(value.toInt()); });

    auto* row = new QWidget;
    QHBoxLayout* layout = Boxes::row(row, 10);
    layout->addWidget(TextLabel::oneLine(QStringLiteral("Warn me when free space drops below"), Symbols::textFont(12)),
                      0, Qt::AlignVCenter);
    layout->addWidget(m_lowDisk, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

void GeneralSettings::showAccess()
{
    // The row is emptied first, so repeated signals leave a single icon and text.
    Boxes::clear(m_accessLayout);
    const bool granted = m_preferences.hasFDA();
    m_accessLayout->addWidget(new SymbolImage(granted ? QStringLiteral("checkmark.circle.fill")
                                                      : QStringLiteral("exclamationmark.circle.fill"),
                                              12, granted ? Theme::green() : Theme::orange()),
                              0, Qt::AlignVCenter);
    auto* text = TextLabel::wrapped(granted ? PlatformWords::accessOn() : PlatformWords::accessOff(),
                                    Symbols::textFont(12));
    m_accessLayout->addWidget(text, 1, Qt::AlignVCenter);
    // Only a missing grant adds a button that opens the system settings.
    if (!granted) {
        auto* open = new GlassButton(QStringLiteral("Open Settings"));
        connect(open, &GlassButton::clicked, this, [] { FullDiskAccess::openSettings(); });
        m_accessLayout->addWidget(open, 0, Qt::AlignVCenter);
    }
}

#include "moc_GeneralSettings.cpp"
