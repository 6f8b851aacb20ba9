#include "platform/system/BackupFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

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
    QString canonical;
    QByteArray identity;
#ifdef Q_OS_WIN
    canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(info.absoluteFilePath());
    // Windows compares names without regard to case: "C:/Games" and "c:/games" are one folder.
    identity = canonical.toLower().toUtf8();
#else
    // The system's own bytes of the folder's full path, which a text of it would not keep where they are no UTF-8.
    if (char* resolved = ::realpath(saveFolder.c_str(), nullptr)) {
        identity = QByteArray(resolved);
        std::free(resolved);
        canonical = QString::fromUtf8(identity);
    } else {
        canonical = QDir::cleanPath(info.absoluteFilePath());
        identity = canonical.toUtf8();
    }
#endif
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(HashLength);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::string();
    const QString folder = data + QStringLiteral("/qvd-editor/backups/") + readablePart(canonical) + QLatin1Char('-')
        + QString::fromLatin1(hash);
    return QDir::toNativeSeparators(folder).toStdString();
}

std::string backupFolderOfFile(const std::string& filePath)
{
#ifdef Q_OS_WIN
    return backupFolderFor(QFileInfo(QString::fromStdString(filePath)).absolutePath().toStdString());
#else
    const std::size_t slash = filePath.rfind('/');
    if (slash == std::string::npos)
        return backupFolderFor(".");
    return backupFolderFor(slash == 0 ? "/" : filePath.substr(0, slash));
#endif
}
