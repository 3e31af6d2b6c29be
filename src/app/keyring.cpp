#include "app/keyring.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString KeyringService = QStringLiteral("kestrane");

// Runs a job of QtKeychain, which answers later, and waits for its answer: the start-up has
// nothing else to do meanwhile.
QKeychain::Error runJob(QKeychain::Job& job) {
    job.setAutoDelete(false);
    // A keyring that cannot be reached is no reason to write the password into a file.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error();
}

class QtKeychainKeyring final : public PasswordKeyring {
public:
    Status read(const QString& key, QString* password) override {
        QKeychain::ReadPasswordJob job(KeyringService);
        job.setKey(key);
        switch (runJob(job)) {
        case QKeychain::NoError:
            *password = job.textData();
            return Status::Found;
        case QKeychain::EntryNotFound:
            return Status::Missing;
        default:
            return Status::Unavailable;
        }
    }

    bool write(const QString& key, const QString& password) override {
        QKeychain::WritePasswordJob job(KeyringService);
        job.setKey(key);
        job.setTextData(password);
        return runJob(job) == QKeychain::NoError;
    }

    void remove(const QString& key) override {
        QKeychain::DeletePasswordJob job(KeyringService);
        job.setKey(key);
        runJob(job);
    }
};

} // namespace

std::unique_ptr<PasswordKeyring> DesktopKeyring() {
    return std::make_unique<QtKeychainKeyring>();
}
