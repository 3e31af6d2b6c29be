#include "testserver.h"

#include <QCollator>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <arpa/inet.h>
#include <csignal>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString ServerDriver = QStringLiteral("QPSQL");
const QString MaintenanceDatabase = QStringLiteral("postgres");
const QString Md5Logins = QStringLiteral("kestrane_md5_logins");

// Debian keeps the server programs in /usr/lib/postgresql/<version>/bin, outside PATH; the
// newest version there wins, else the programs on PATH.
QString serverBinaries() {
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // Numeric mode compares runs of digits as numbers, so this descending order puts 16 before 9,
    // where plain text order would put 9 first.
    std::sort(found.begin(), found.end(),
              [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
    for (const QString& version : found) {
        const QString bin = versions.filePath(version + "/bin");
        if (QFileInfo(bin + "/initdb").isExecutable() &&
            QFileInfo(bin + "/postgres").isExecutable())
            return bin;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    const QString postgres = QStandardPaths::findExecutable(QStringLiteral("postgres"));
    if (initdb.isEmpty() || postgres.isEmpty())
        return {};
    return QFileInfo(initdb).absolutePath();
}

// The server refuses to run as root; tests run as root in CI, so the server then runs as the
// postgres user the package made, else as nobody.
struct ServerAccount {
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

ServerAccount serverAccount() {
    // An account with switchUser false leaves the programs under the user who runs the tests.
    if (geteuid() != 0)
        return {};
    for (const char* name : {"postgres", "nobody"})
        if (const passwd* account = getpwnam(name))
            return {true, account->pw_uid, account->pw_gid};
    return {};
}

// A port nobody listens on now: the kernel's choice for a socket bound to port 0.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Stays 0 when a socket call fails, which start() reports as no free port.
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

void prepareProcess(QProcess& process, const ServerAccount& account) {
    // The server logs to standard error, but readAll() takes standard output; merging them lets
    // start() see the ready message and run() report error texts.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // This runs in the child between fork and exec, so the account is looked up beforehand and
    // copied in. Groups go first, then the group id and the user id last, since after setuid the
    // process may no longer change its groups. Exit code 126 reaches run() as an ordinary failure.
    process.setChildProcessModifier([account] {
        if (account.switchUser &&
            (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0))
            _exit(126);
        // A test that crashes takes its server down with it (set after the user changed,
        // which clears the setting).
        prctl(PR_SET_PDEATHSIG, SIGQUIT);
    });
}

bool writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size() && file.setPermissions(permissions);
}

} // namespace

// The members still exist here, so the server ends before its data folder is removed with dir.
TestServer::~TestServer() {
    stop();
}

QString TestServer::missingPieces() {
    QStringList missing;
    if (serverBinaries().isEmpty())
        missing << QStringLiteral("the PostgreSQL server programs (initdb, postgres; Debian "
                                  "package postgresql)");
    if (!QSqlDatabase::isDriverAvailable(ServerDriver))
        missing << QStringLiteral("Qt's PostgreSQL driver QPSQL (Debian package libqt6sql6-psql)");
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Server tests skipped: this machine lacks ") + missing.join(" and ") +
           QStringLiteral("; scripts/setup installs them.");
}

bool TestServer::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    prepareProcess(process, serverAccount());
    process.start(QDir(binaries).filePath(program), arguments);
    // A program that cannot be started also ends up here, with no output of its own; errorString()
    // then tells the reason.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        failure = program + " failed: " + QString::fromLocal8Bit(process.readAll()) +
                  process.errorString();
        return false;
    }
    return true;
}

bool TestServer::start() {
    binaries = serverBinaries();
    if (!dir.isValid() || binaries.isEmpty()) {
        failure = QStringLiteral("no temporary folder or no server programs");
        return false;
    }
    const ServerAccount account = serverAccount();
    if (account.switchUser &&
        ::chown(QFile::encodeName(dir.path()).constData(), account.uid, account.gid) != 0) {
        failure = QStringLiteral("cannot hand the temporary folder to the server's user");
        return false;
    }
    const QString password = userPassword = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString passwordFile = dir.filePath("initdb-password");
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (!writeFile(passwordFile, password.toUtf8() + '\n', ownerOnly) ||
        (account.switchUser &&
         ::chown(QFile::encodeName(passwordFile).constData(), account.uid, account.gid) != 0)) {
        failure = QStringLiteral("cannot write the password for initdb");
        return false;
    }
    const QString data = dir.filePath("data");
    if (!run("initdb",
             {"-D", data, "-U", user(), "--pwfile", passwordFile, "-E", "UTF8", "--locale=C",
              "--auth-local=trust", "--auth-host=scram-sha-256", "--no-sync", "--no-instructions"}))
        return false;
    QFile::remove(passwordFile);
    // The members of one role log in by md5, the rest over TCP by SCRAM as initdb set; the
    // rule goes first, as the first line that fits a connection decides.
    QFile rules(QDir(data).filePath("pg_hba.conf"));
    if (!rules.open(QIODevice::ReadWrite)) {
        failure = "cannot read the server's rules: " + rules.errorString();
        return false;
    }
    const QByteArray initdbRules = rules.readAll();
    rules.seek(0);
    rules.write("host all +" + Md5Logins.toUtf8() + " 127.0.0.1/32 md5\n" + initdbRules);
    rules.close();

    serverPort = freePort();
    passFile = dir.filePath("pgpass");
    if (serverPort == 0 ||
        !writeFile(passFile,
                   QString("127.0.0.1:%1:*:%2:%3\n").arg(serverPort).arg(user(), password).toUtf8(),
                   ownerOnly)) {
        failure = QStringLiteral("no free port or no password file");
        return false;
    }
    qputenv("PGPASSFILE", QFile::encodeName(passFile));

    return launch();
}

bool TestServer::launch() {
    server = std::make_unique<QProcess>();
    prepareProcess(*server, serverAccount());
    server->start(QDir(binaries).filePath("postgres"),
                  {"-D", dir.filePath("data"), "-p", QString::number(serverPort), "-k", dir.path(),
                   "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c",
                   "synchronous_commit=off", "-c", "full_page_writes=off",
                   // Several test programs run a cluster each at once, in containers whose
                   // /dev/shm is small.
                   "-c", "shared_buffers=32MB", "-c", "max_connections=40", "-c",
                   "dynamic_shared_memory_type=mmap"});
    // The server says on its log (standard error) when it takes connections.
    QByteArray log;
    const QDeadlineTimer deadline(60000);
    while (!log.contains("ready to accept connections")) {
        if (server->state() == QProcess::NotRunning || deadline.hasExpired()) {
            failure =
                "the server did not start: " + QString::fromLocal8Bit(log + server->readAll());
            server.reset();
            return false;
        }
        server->waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        log += server->readAll();
    }
    return true;
}

bool TestServer::stopServer() {
    if (!server) {
        failure = QStringLiteral("the server is not running");
        return false;
    }
    stop();
    return true;
}

bool TestServer::startAgain() {
    if (server || serverPort == 0) {
        failure = QStringLiteral("the server was not started and stopped");
        return false;
    }
    return launch();
}

void TestServer::stop() {
    if (!server)
        return;
    // Fast shutdown: connections still open are ended by the server.
    ::kill(pid_t(server->processId()), SIGINT);
    // A server that does not finish in 30 seconds is killed, and the second wait collects it; when
    // it has already ended, that wait returns at once.
    if (!server->waitForFinished(30000))
        server->kill();
    server->waitForFinished(5000);
    server.reset();
}

QString TestServer::url(const QString& name) const {
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user()).arg(serverPort).arg(name);
}

QSqlDatabase TestServer::connect(const QString& name, const QString& connectionName) const {
    // A known connection name gives back that connection, whatever database name says, so each
    // database needs connection names of its own.
    if (QSqlDatabase::contains(connectionName))
        return QSqlDatabase::database(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(ServerDriver, connectionName);
    db.setHostName("127.0.0.1");
    db.setPort(serverPort);
    // No password is set here: the client library looks it up in the file PGPASSFILE names, by
    // host, port and user.
    db.setUserName(user());
    db.setDatabaseName(name);
    if (!db.open())
        qFatal("cannot connect to the test server: %s", qPrintable(db.lastError().text()));
    return db;
}

bool TestServer::maintain(const QString& statement, const QString& database) {
    const QString connectionName = "test-server-maintenance";
    bool ok = false;
    {
        QSqlDatabase db =
            connect(database.isEmpty() ? MaintenanceDatabase : database, connectionName);
        QSqlQuery query(db);
        ok = query.exec(statement);
        if (!ok)
            failure = query.lastError().text();
    }
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

// The names are the tests' own, never a user's.
bool TestServer::createDatabase(const QString& name) {
    // The quotes keep the name's case, which PostgreSQL would otherwise fold to lower case, so it
    // matches what connect() and url() use.
    return maintain("CREATE DATABASE \"" + name + "\"");
}

bool TestServer::addLogin(const QString& role) {
    const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QFile file(passFile);
    // The role comes first, so a refused CREATE ROLE adds no line to the file. Appending keeps the
    // line of user(), which later connections still need.
    return maintain("CREATE ROLE \"" + role + "\" LOGIN PASSWORD '" + password + "'") &&
           file.open(QIODevice::Append) &&
           file.write(
               QString("127.0.0.1:%1:*:%2:%3\n").arg(serverPort).arg(role, password).toUtf8()) > 0;
}

bool TestServer::addPasswordLogin(const QString& role, const QString& password,
                                  const QString& method, const QString& database) {
    const QString group = method == "md5" ? Md5Logins : QString();
    return (group.isEmpty() ||
            maintain("DO $$ BEGIN IF NOT EXISTS (Select from pg_roles where "
                     "rolname = '" +
                     group + "') THEN CREATE ROLE " + group + "; END IF; END $$")) &&
           maintain("SET password_encryption = '" + method + "'; CREATE ROLE \"" + role +
                    "\" LOGIN PASSWORD '" + password + "'" +
                    (group.isEmpty() ? QString() : " IN ROLE " + group)) &&
           maintain("GRANT ALL ON ALL TABLES IN SCHEMA public TO \"" + role +
                        "\"; GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO \"" + role + "\"",
                    database);
}
