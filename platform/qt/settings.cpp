// The kept values of platform/settings.h in Qt's settings: one file of the program in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config, on Linux).
#include "platform/settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {

// The path is asked each time, so that a test that points the configuration folder
// elsewhere before it starts the program is obeyed.
QString storePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + QStringLiteral("/kru-panel/kru-panel.conf");
}

} // namespace

std::string keptValue(const std::string &key)
{
    const QSettings settings(storePath(), QSettings::IniFormat);
    return settings.value(QString::fromStdString(key)).toString().toStdString();
}

void keepValue(const std::string &key, const std::string &value)
{
    QSettings settings(storePath(), QSettings::IniFormat);
    settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings.sync();
}

} // namespace platform
