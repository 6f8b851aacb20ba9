#include "platform/system/BackupFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr int ReadableLength = 40;
constexpr int HashLength = 16;

// The save folder's name as far as it is safe in a file name on every system: letters, digits, '-' and '_'.
QString readablePart(const QString& canonical)
{
    QString readable;
    for (const QChar c : QFileInfo(canonical).fileName().left(ReadableLength))
        readable += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    return readable.isEmpty() ? QStringLiteral("folder") : readable;
}

} // namespace

std::string backupFolderFor(const std::string& saveFolder)
{
    const QFileInfo info(QString::fromStdString(saveFolder));
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(info.absoluteFilePath());
    QString identity = canonical;
#ifdef Q_OS_WIN
    // Windows compares names without regard to case: "C:/Games" and "c:/games" are one folder.
    identity = identity.toLower();
#endif
    const QByteArray hash
        = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(HashLength);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::string();
    const QString folder = data + QStringLiteral("/qvd-editor/backups/") + readablePart(canonical) + QLatin1Char('-')
        + QString::fromLatin1(hash);
    return QDir::toNativeSeparators(folder).toStdString();
}
