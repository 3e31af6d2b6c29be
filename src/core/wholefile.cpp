#include "core/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("WholeFile", text);
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The engine's own files beside a database; writing one would be read as the database's
// journal at its next open.
const char* const CompanionSuffixes[] = {"", "-journal", "-wal", "-shm"};

// The path a write to path lands on: symlinks followed, even to a file not there yet, and the
// folder's own links resolved.
QString LandingPath(const QString& path) {
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

bool SameInode(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

bool WriteWhole(QIODevice& device, const QByteArray& bytes) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = device.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

bool IsDatabaseFile(const QString& path, const QString& databaseFile) {
    if (databaseFile.isEmpty() || path.isEmpty())
        return false;
    const QString output = LandingPath(path);
    const QString database = LandingPath(databaseFile);
    for (const char* suffix : CompanionSuffixes) {
        const QString companion = database + QLatin1String(suffix);
        if (output == companion || SameInode(path, companion))
            return true;
    }
    return false;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, const QString& databaseFile,
                    QString* error) {
    if (IsDatabaseFile(path, databaseFile)) {
        if (error)
            *error = Tr("%1 is the database file or one of its own files, which is never "
                        "written over")
                         .arg(Shown(path));
        return false;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && WriteWhole(file, bytes) &&
        file.commit())
        return true;
    const QString cause = file.errorString();
    if (error)
        *error = Tr("%1 could not be written: %2").arg(Shown(path), cause);
    return false;
}
