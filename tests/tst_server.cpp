// Team mode against a real, throw-away PostgreSQL server (started by the test
// script through pg_virtualenv): two clients on one database, the copy tool,
// and what a user meets when the server is not as it should be.
#include <QtTest>

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "DemoProjekt.h"
#include "alarms/AlarmAuswahl.h"
#include "alarms/AlarmdefsModell.h"
#include "alarms/AlarmdefsZugriff.h"
#include "alarms/Anzeigemodus.h"
#include "alarms/Datenbankadresse.h"
#include "alarms/Datendienst.h"
#include "alarms/ServerMeldungen.h"
#include "alarms/Serverdienst.h"
#include "alarms/frmAlarmAuswahl.h"
#include "editor/Bildflaeche.h"
#include "editor/PfeilSteuerung.h"
#include "editor/frmPicture.h"
#include "helpers/SkriptDialoge.h"
#include "platform/WinUmgebung.h"
#include "shell/Hintergrundauftrag.h"
#include "shell/Verlauf.h"
#include "shell/frmMain.h"
#include "werkzeuge/Kopie.h"

namespace {
// Two number columns of the table, by their place.
constexpr int kPriority = 7, kGroup = 8;
constexpr int kVarName = 3;  // the column VarName of a record

// A port that takes connections and never answers, as a hung server does.
class StummerServer {
public:
    StummerServer() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), n);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n);
        m_port = ntohs(a.sin_port);
    }
    ~StummerServer() { ::close(m_fd); }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

QString Adresse(const QString& datenbank) {
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(qEnvironmentVariable("PGUSER"), qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT", "5432"), datenbank);
}

// Statements on the server beside the program, on a connection of the test's own.
class Server {
public:
    explicit Server(const QString& datenbank) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pruefer-%1").arg(++s_n));
        m_name = m_db.connectionName();
        const Datenbankadresse a(Adresse(datenbank));
        m_db.setHostName(a.Host());
        m_db.setPort(a.Port());
        m_db.setUserName(a.Benutzer());
        m_db.setDatabaseName(datenbank);
        m_db.open();
    }
    ~Server() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ausfuehren(const QString& sql) {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            qWarning() << sql << q.lastError().text();
        return q.isActive();
    }
    QVariant wert(const QString& sql) {
        QSqlQuery q(m_db);
        return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<Fehler>"));
    }

private:
    static inline int s_n = 0;
    QString m_name;
    QSqlDatabase m_db;
};
// The children of a process, as /proc shows them now.
QList<pid_t> Kinder(pid_t haupt) {
    QList<pid_t> pids;
    for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(e));
        if (e.toLong() > 0 && stat.open(QIODevice::ReadOnly)) {
            const QByteArray t = stat.readAll();
            if (t.mid(t.lastIndexOf(')') + 2).split(' ').value(1).toLong() == haupt)
                pids << static_cast<pid_t>(e.toLong());
        }
    }
    return pids;
}
// The server's processes: the postmaster of its data folder and its children.
QList<pid_t> ServerProzesse(Server& s) {
    QList<pid_t> pids;
    QFile pidDatei(s.wert(QStringLiteral("show data_directory")).toString() + QStringLiteral("/postmaster.pid"));
    if (!pidDatei.open(QIODevice::ReadOnly))
        return pids;
    const pid_t haupt = static_cast<pid_t>(pidDatei.readLine().trimmed().toLong());
    if (haupt <= 0)
        return pids;
    return QList<pid_t>{haupt} + Kinder(haupt);
}
// Stops the server's processes; they go on again when this ends, also after a failed check.
// The first is the postmaster: once it stands still it starts no new child,
// so its children are looked for again until none is left running. A child
// that has ended meanwhile (the backend of a client that just left) needs no stop.
struct Anhalter {
    QList<pid_t> pids;
    bool Anhalten() {
        if (pids.isEmpty() || ::kill(pids.first(), SIGSTOP) != 0)
            return false;
        for (bool neu = true; neu;) {
            neu = false;
            for (pid_t p : Kinder(pids.first()))
                if (!pids.contains(p)) {
                    pids << p;
                    neu = true;
                }
            for (pid_t p : std::as_const(pids))
                if (::kill(p, SIGSTOP) != 0 && errno != ESRCH)
                    return false;
        }
        return true;
    }
    ~Anhalter() {
        for (pid_t p : pids)
            ::kill(p, SIGCONT);
    }
};
// A scripted seam that runs something once the user has answered: the job
// the answer starts is cancelled right after it has begun.
class AntwortDialoge : public SkriptDialoge {
public:
    std::function<void()> danach;
    int Wahl(QWidget* owner, const QString& titel, const QString& text, const QStringList& knoepfe,
             const QString& detail) override {
        const int a = SkriptDialoge::Wahl(owner, titel, text, knoepfe, detail);
        if (danach)
            QTimer::singleShot(0, danach);
        return a;
    }
};
}  // namespace

class TstServer : public QObject {
    Q_OBJECT
    QTemporaryDir* m_dir = nullptr;
    QString m_datenbank;  // the test's own database on the server
    QString m_uri;
    QString m_sqlite;     // the demo project's own file

    // A link file in place of the project's database: the window opens the server through it.
    bool UeberVerweisLaden(frmMain& a) {
        if (!VerweisZeigen(a))
            return false;
        a.Laden(m_sqlite);
        return true;
    }

    // The link file names the server; the window is shown, nothing loaded yet.
    bool VerweisZeigen(frmMain& a) {
        QFile verweis(m_sqlite);
        if (!verweis.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        verweis.write(m_uri.toUtf8() + "\n");
        verweis.close();
        a.resize(1200, 900);
        a.show();
        return QTest::qWaitForWindowExposed(&a);
    }

    // Restarts the server of that data folder with its own pg_ctl (beside the
    // server's program), as the folder's owner; its log goes on where the
    // test script's cluster keeps it.
    static void Neustarten(QProcess& p, const QString& ordner) {
        QFile optionen(ordner + QStringLiteral("/postmaster.opts"));
        QString programm;
        if (optionen.open(QIODevice::ReadOnly))
            programm = QString::fromLocal8Bit(optionen.readLine()).section(QLatin1Char(' '), 0, 0);
        const QString pgCtl = QFileInfo(programm).absolutePath() + QStringLiteral("/pg_ctl");
        const QDir d(ordner);
        QString log = QDir::cleanPath(ordner + QStringLiteral("/../../../log/postgresql-%1-%2.log")
                                                   .arg(QFileInfo(d.absolutePath()).dir().dirName(), d.dirName()));
        if (!QFileInfo::exists(log))
            log = QStringLiteral("/dev/null");
        QStringList argumente{pgCtl, QStringLiteral("restart"), QStringLiteral("-D"), ordner, QStringLiteral("-m"),
                              QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                              QStringLiteral("-l"), log};
        // pg_ctl refuses to run as root.
        if (::geteuid() == 0)
            argumente = QStringList{QStringLiteral("-u"), QFileInfo(ordner).owner(), QStringLiteral("--")} + argumente;
        const QString befehl = ::geteuid() == 0 ? QStringLiteral("runuser") : argumente.takeFirst();
        p.start(befehl, argumente);
    }

    // The test's table replaced by one of psql's own layout (another column
    // order, other types), with the notifying trigger added by the command for it.
    bool PsqlTabelle() {
        return PsqlTabelleAus(QStringLiteral(
            "drop table \"Alarmdefs\" cascade; "
            "create table \"Alarmdefs\" (\"Y\" integer, \"Symbol\" text, \"Ident\" integer primary key, "
            "\"Priority\" integer, \"Form\" varchar(80), \"X\" integer, \"Alarmtext\" text, \"Type\" integer, "
            "\"Acknowledge\" integer, \"VarName\" text, \"BitNo\" integer, \"Min\" text, \"Max\" text, "
            "\"Group\" integer, \"Helpindex\" integer, \"Sensor1\" integer, \"Sensor2\" integer, "
            "\"Fault\" integer, \"Bemerkung\" text); "
            "insert into \"Alarmdefs\" (\"Ident\", \"Form\", \"X\", \"Y\", \"Symbol\", \"Alarmtext\", \"Priority\") "
            "select 5000 + i, 'Zulauf', 20 * i, 15 * i, 'Standard\\PfeilRot.gif', 'Meldung ' || i, i % 4 "
            "from generate_series(1, 40) i;"));
    }

    // psql, another client, takes the whole table, changes X of the row
    // `ident`, and holds it 1.5 s.
    void TabelleHalten(QProcess& halter, const QString& ident) {
        halter.start(QStringLiteral("psql"),
                     {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), m_datenbank, QStringLiteral("-c"),
                      QStringLiteral("begin; lock table \"Alarmdefs\" in access exclusive mode; "
                                     "update \"Alarmdefs\" set \"X\" = 4321 where \"Ident\" = %1; select pg_sleep(1.5); commit;")
                          .arg(ident)});
        QVERIFY(halter.waitForStarted());
    }
    static bool TabelleGesperrt(Server& s) {
        return s.wert(QStringLiteral("select count(*) from pg_locks l join pg_class c on c.oid = l.relation "
                                     "where c.relname = 'Alarmdefs' and l.mode = 'AccessExclusiveLock' and l.granted"))
                   .toInt() > 0;
    }
    // Data rows for the three tables, and the table a row names: the test's
    // own, psql's, psql's of fixed-width texts.
    static void TabellenDaten() {
        QTest::addColumn<int>("tabelle");
        QTest::newRow("kopiert") << 0;
        QTest::newRow("psql") << 1;
        QTest::newRow("psql-zeichen") << 2;
    }
    bool TabelleNach(int tabelle) {
        return tabelle == 1 ? PsqlTabelle() : tabelle == 2 ? PsqlZeichenTabelle() : true;
    }
    // A table of psql's own with texts of fixed width and decimal numbers, in an order of its own.
    bool PsqlZeichenTabelle() {
        return PsqlTabelleAus(QStringLiteral(
            "drop table \"Alarmdefs\" cascade; "
            "create table \"Alarmdefs\" (\"Alarmtext\" char(40), \"Min\" numeric(9,3), \"Form\" char(30), "
            "\"Ident\" numeric(10,0), \"Max\" numeric(9,3), \"Symbol\" char(60), \"X\" integer, \"Y\" integer, "
            "\"Type\" integer, \"Acknowledge\" integer, \"VarName\" varchar(40), \"BitNo\" integer, "
            "\"Priority\" integer, \"Group\" integer, \"Helpindex\" integer, \"Sensor1\" integer, "
            "\"Sensor2\" integer, \"Fault\" integer); "
            "insert into \"Alarmdefs\" (\"Ident\", \"Form\", \"X\", \"Y\", \"Symbol\", \"Alarmtext\", \"Min\", \"Max\") "
            "select 9000 + i, 'Ablauf', 11 * i, 7 * i, 'Standard\\Pfeil.gif', 'Störung ' || i, i / 4.0, i * 1.5 "
            "from generate_series(1, 25) i;"));
    }

    // `sql` run by psql, a client of its own, stopping at the first error.
    bool Psql(const QString& sql) {
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                            QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), m_datenbank,
                                            QStringLiteral("-c"), sql});
        if (!psql.waitForFinished(30000))
            return false;
        if (psql.exitCode() != 0) {
            qWarning() << psql.readAllStandardError();
            return false;
        }
        return true;
    }
    // What psql, a client of its own, prints for `sql` (one value, unaligned).
    QString PsqlLesen(const QString& sql) {
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-d"), m_datenbank,
                                            QStringLiteral("-c"), sql});
        if (!psql.waitForFinished(30000) || psql.exitCode() != 0)
            return QStringLiteral("<Fehler> ") + QString::fromLocal8Bit(psql.readAllStandardError());
        return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
    }
    // The test's table replaced by what `sql` makes through psql, and the
    // notifying trigger added by the command for it.
    bool PsqlTabelleAus(const QString& sql) {
        if (!Psql(sql))
            return false;
        QProcess befehl;
        befehl.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavero"),
                     {QStringLiteral("--server-einrichten"), m_uri, QStringLiteral("--ja")});
        return befehl.waitForFinished(30000) && befehl.exitCode() == 0;
    }

    // psql, a process of its own, holds the row of `ident` locked until it is
    // ended (at most 30 s, long past any wait a test makes while it holds it);
    // true once it holds it.
    bool ZeileHalten(QProcess& anderer, Server& s, int ident) {
        anderer.start(QStringLiteral("psql"), {QStringLiteral("-d"), m_datenbank, QStringLiteral("-c"),
                                               QStringLiteral("begin; select 1 from \"Alarmdefs\" where \"Ident\" = %1 "
                                                              "for update; select pg_sleep(30); commit;").arg(ident)});
        return QTest::qWaitFor([&s] {
            return s.wert(QStringLiteral("select count(*) from pg_stat_activity where query like '%pg_sleep(30)%' and "
                                         "wait_event = 'PgSleep' and pid <> pg_backend_pid()")).toInt() == 1;
        });
    }

    // The holder ended, and its server process with it.
    bool ZeileFreigeben(QProcess& anderer, Server& s) {
        anderer.kill();
        anderer.waitForFinished();
        return s.ausfuehren(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where query like "
                                           "'%pg_sleep(30)%' and pid <> pg_backend_pid()"));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        if (qEnvironmentVariableIsEmpty("PGHOST") || !QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            QSKIP("no throw-away PostgreSQL server (the test script starts one with pg_virtualenv)");
    }
    void init() {
        m_dir = new QTemporaryDir;
        static int n = 0;
        m_datenbank = QStringLiteral("tavero_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        QVERIFY(Server(qEnvironmentVariable("PGDATABASE", "postgres")).ausfuehren(QStringLiteral("create database ") + m_datenbank));
        m_uri = Adresse(m_datenbank);
        DemoOptionen opt;
        opt.out = m_dir->path();
        opt.alarms = 300;
        opt.pictures = 2;
        opt.bilderZeichnen = false;
        opt.programmOrdner = m_dir->path();
        QVERIFY(DemoProjekt::Erzeugen(opt));
        m_sqlite = DemoProjekt::Datenbank(m_dir->path());
        const Kopie::Ergebnis e = Kopie::Kopieren(m_sqlite, m_uri, false);
        QVERIFY2(e.kopiert, qPrintable(e.text + e.detail));
        qputenv("WINEPREFIX", QFile::encodeName(DemoProjekt::Prefix(m_dir->path())));
        WinUmgebung::ProgrammOrdnerSetzen(m_dir->path().toStdString());
        gSingleMode = gContMode = gAllMode = gStartOhneDB = FALSCH;
    }
    void cleanup() {
        WinUmgebung::ProgrammOrdnerSetzen(std::string());
        Server(qEnvironmentVariable("PGDATABASE", "postgres"))
            .ausfuehren(QStringLiteral("drop database if exists %1 with (force)").arg(m_datenbank));
        delete m_dir;
    }

    void copyToolRoundTripIsIdentical() {
        const QString programm = QCoreApplication::applicationDirPath() + QStringLiteral("/tavero-kopie");
        const QString zurueck = m_dir->filePath(QStringLiteral("zurueck.kvs"));
        QProcess p;
        p.start(programm, {m_uri, zurueck});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("300 Zeilen"));
        auto tabelle = [](const QString& datei) {
            QStringList zeilen;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vergleich"));
                db.setDatabaseName(datei);
                db.open();
                QSqlQuery q(db);
                q.exec(QStringLiteral("select * from Alarmdefs order by Ident"));
                while (q.next()) {
                    QStringList z;
                    for (int i = 0; i < 18; ++i)
                        z << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                    zeilen << z.join(QLatin1Char('|'));
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("vergleich"));
            return zeilen;
        };
        QCOMPARE(tabelle(zurueck), tabelle(m_sqlite));
        // A target holding rows is replaced only when asked to.
        p.start(programm, {m_sqlite, m_uri});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("--ersetzen")));
        p.start(programm, {m_sqlite, m_uri, QStringLiteral("--ersetzen")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
    }

    void twoClientsSeeEachOthersWrites() {
        SkriptDialoge dialoge;
        // A link file in place of the project's database opens the server.
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        AlarmdefsModell* modell = a.mgobjAuswahl()->Fenster()->dbAlarme;
        QVERIFY(modell);
        QTRY_COMPARE(modell->rowCount(), 300);
        // Client A picks an alarm with a position.
        Server s(m_datenbank);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\" where \"X\" is not null")).toString();
        QVERIFY(a.mgobjAuswahl()->Fenster()->AlarmZeigen(ident));
        frmPicture* bild = a.BildfensterFallsDa();
        QVERIFY(bild && bild->PfeilAnzahl() == 2);
        const AlarmRecord gelesen = *a.mgobjAuswahl()->AktuellerAlarm();

        // Client B moves it: A's arrow and grid follow without a pick.
        AlarmAuswahl b;
        b.setAlarmDatenbank(m_uri);
        Schreibauftrag auftrag;
        auftrag.ident = ident;
        auftrag.spalten = {AlarmFeld::X, AlarmFeld::Y};
        auftrag.werte = {17, 19};
        auftrag.gelesen = gelesen;
        QVERIFY(b.ZeileSchreiben(auftrag, QStringLiteral("B")).geschrieben());
        QTRY_COMPARE(bild->imgPfeil(1).Rechteck().topLeft(), QPoint(17, 19));
        QTRY_COMPARE(modell->index(a.mgobjAuswahl()->Fenster()->TDBAlarme->currentIndex().row(), 13).data().toInt(), 17);

        // B moves it again; A drags before it has heard of it: nothing is written, A shows B's values.
        auftrag.gelesen->replace(AlarmFeld::X, QStringLiteral("17"));
        auftrag.gelesen->replace(AlarmFeld::Y, QStringLiteral("19"));
        auftrag.werte = {40, 41};
        QVERIFY(b.ZeileSchreiben(auftrag, QStringLiteral("B")).geschrieben());
        const QPoint p = bild->imgPfeil(1).Rechteck().center();
        QTest::mousePress(bild->Formbox, Qt::LeftButton, {}, p);
        QTest::mouseMove(bild->Formbox, p + QPoint(100, 0));
        QTest::mouseRelease(bild->Formbox, Qt::LeftButton, {}, p + QPoint(100, 0));
        QTRY_VERIFY(!bild->Steuerung()->Schreibt());
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), 40);
        QVERIFY2(a.StatusTextLesen(1).startsWith(QStringLiteral("Alarm %1 wurde inzwischen geändert").arg(ident)),
                 qPrintable(a.StatusTextLesen(1)));
        QCOMPARE(bild->imgPfeil(1).Rechteck().topLeft(), QPoint(40, 41));

        // A's own write goes through, and undo after B's change writes nothing.
        const QPoint q = bild->imgPfeil(1).Rechteck().center();
        QTest::mousePress(bild->Formbox, Qt::LeftButton, {}, q);
        QTest::mouseMove(bild->Formbox, q + QPoint(5, 0));
        QTest::mouseRelease(bild->Formbox, Qt::LeftButton, {}, q + QPoint(5, 0));
        QTRY_VERIFY(!bild->Steuerung()->Schreibt());
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), 45);
        QVERIFY(s.ausfuehren(QStringLiteral("update \"Alarmdefs\" set \"X\" = 3 where \"Ident\" = %1").arg(ident)));
        a.mVerlauf->Stapel()->undo();
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), 3);
        QCOMPARE(a.StatusTextLesen(1), QStringLiteral("Alarm %1 wurde inzwischen geändert; nichts zurückgenommen.").arg(ident));
    }

    void alarmWithoutPositionIsWrittenAsRead() {
        // Its empty X and Y are what was read: the conditional write goes through.
        Server s(m_datenbank);
        const QString form = s.wert(QStringLiteral("select \"Form\" from \"Alarmdefs\" where \"X\" is null and \"Form\" is not null limit 1")).toString();
        AlarmRecord gelesen;
        for (const AlarmRecord& r : AlarmdefsZugriff::AlarmListeLesen(m_uri, form).value_or(AlarmListeTyp()))
            if (r.at(AlarmFeld::X).isEmpty())
                gelesen = r;
        QVERIFY(!gelesen.isEmpty());
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        Schreibauftrag auftrag;
        auftrag.ident = gelesen.at(AlarmFeld::Ident);
        auftrag.spalten = {AlarmFeld::Symbol, AlarmFeld::X, AlarmFeld::Y};
        auftrag.werte = {QStringLiteral("Standard\\PfeilRot.gif"), 7, 8};
        auftrag.gelesen = gelesen;
        const Schreibergebnis e = a.ZeileSchreiben(auftrag, {});
        QVERIFY2(e.geschrieben(), qPrintable(e.text));
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(auftrag.ident)).toInt(), 7);

        // Another client holds the row while it changes another column: the
        // write waits for it and then goes through, as X and Y are still as read.
        QProcess anderer;
        anderer.start(QStringLiteral("psql"),
                      {QStringLiteral("-d"), m_datenbank, QStringLiteral("-c"),
                       QStringLiteral("begin; update \"Alarmdefs\" set \"Alarmtext\" = 'anders' where \"Ident\" = %1; "
                                      "select pg_sleep(0.5); commit;")
                           .arg(auftrag.ident)});
        QVERIFY(anderer.waitForStarted());
        QTRY_COMPARE(s.wert(QStringLiteral("select count(*) from pg_stat_activity where query like '%pg_sleep(0.5)%' "
                                           "and wait_event = 'PgSleep' and pid <> pg_backend_pid()")).toInt(), 1);
        auftrag.gelesen = e.zeile;
        auftrag.werte = {QStringLiteral("Standard\\PfeilRot.gif"), 9, 10};
        const Schreibergebnis f = a.ZeileSchreiben(auftrag, {});
        QVERIFY2(f.geschrieben(), qPrintable(f.text));
        QVERIFY(anderer.waitForFinished());
        QCOMPARE(s.wert(QStringLiteral("select \"X\" || \"Alarmtext\" from \"Alarmdefs\" where \"Ident\" = %1")
                            .arg(auftrag.ident)).toString(), QStringLiteral("9anders"));
    }

    // psql, another client, changes a compared column of the row while it holds
    // it: the write waits, then writes nothing and tells what the row holds; a
    // change of another column lets the write through with that change in its row.
    void rowChangedWhileTheWriteWaitsIsNotOverwritten_data() { TabellenDaten(); }
    void rowChangedWhileTheWriteWaitsIsNotOverwritten() {
        QFETCH(int, tabelle);
        QVERIFY(TabelleNach(tabelle));
        Server s(m_datenbank);
        const qlonglong id = s.wert(QStringLiteral("select min(\"Ident\")::bigint from \"Alarmdefs\" where \"X\" is not null "
                                                   "and \"Form\" is not null")).toLongLong();
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        QVERIFY(a.Server() && a.Server()->Verbinden());
        Schreibauftrag auftrag;
        auftrag.ident = QString::number(id);
        auftrag.spalten = {AlarmFeld::X, AlarmFeld::Y};
        auftrag.werte = {611, 612};
        auftrag.gelesen = AlarmdefsZugriff::ZeilenLesen(a.Server()->Verbindung(), {id}).value(id).value(0);
        QVERIFY(!auftrag.gelesen->isEmpty());
        const QString y = auftrag.gelesen->value(AlarmFeld::Y);
        auto halten = [&](const QString& setzen) {
            auto* p = new QProcess(this);
            p->start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), m_datenbank,
                                              QStringLiteral("-c"),
                                              QStringLiteral("begin; update \"Alarmdefs\" set %1 where \"Ident\" = %2; "
                                                             "select pg_sleep(1); commit;").arg(setzen).arg(id)});
            // On a loaded machine the holder may be done before it is seen
            // holding; its change is then in the table and the write meets it
            // all the same, without waiting.
            return QTest::qWaitFor([&s, p] {
                return (p->state() == QProcess::NotRunning && p->exitCode() == 0) ||
                       s.wert(QStringLiteral("select count(*) from pg_stat_activity where query like '%pg_sleep(1)%' and "
                                             "wait_event = 'PgSleep' and pid <> pg_backend_pid()")).toInt() == 1;
            }) ? p : nullptr;
        };
        auto fertig = [](QProcess* p) { return p->state() == QProcess::NotRunning || p->waitForFinished(); };
        QProcess* anderer = halten(QStringLiteral("\"X\" = 4711"));
        QVERIFY(anderer);
        const Schreibergebnis e = a.ZeileSchreiben(auftrag, {});
        QVERIFY(!e.geschrieben());
        QVERIFY2(e.text.startsWith(QStringLiteral("Alarm %1 wurde inzwischen geändert").arg(id)), qPrintable(e.text + e.detail));
        QCOMPARE(e.zeile.value(AlarmFeld::X), QStringLiteral("4711"));
        QVERIFY(fertig(anderer));
        QCOMPARE(s.wert(QStringLiteral("select \"X\" || ',' || \"Y\" from \"Alarmdefs\" where \"Ident\" = %1").arg(id)).toString(),
                 QStringLiteral("4711,") + y);

        auftrag.gelesen = e.zeile;
        anderer = halten(QStringLiteral("\"Alarmtext\" = 'von psql'"));
        QVERIFY(anderer);
        const Schreibergebnis f = a.ZeileSchreiben(auftrag, {});
        QVERIFY2(f.geschrieben(), qPrintable(f.text + f.detail));
        QCOMPARE(f.zeile.value(AlarmFeld::Alarmtext).trimmed(), QStringLiteral("von psql"));
        QCOMPARE(f.vorher.value(0).toString(), QStringLiteral("4711"));
        QVERIFY(fertig(anderer));
        QCOMPARE(s.wert(QStringLiteral("select \"X\" || ',' || \"Y\" || trim(\"Alarmtext\") from \"Alarmdefs\" where \"Ident\" = %1")
                            .arg(id)).toString(),
                 QStringLiteral("611,612von psql"));
    }

    void lockedRowIsGivenUpWithinTwoSeconds() {
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        Server s(m_datenbank);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\" where \"X\" is not null")).toString();
        const QString form = s.wert(QStringLiteral("select \"Form\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toString();
        const int x = s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt();
        QVERIFY(a.mgobjAuswahl()->Fenster()->AlarmZeigen(ident));
        frmPicture* bild = a.BildfensterFallsDa();
        QVERIFY(bild && bild->PfeilAnzahl() == 2);
        const QPoint vorher = bild->imgPfeil(1).Rechteck().topLeft();

        // Another client (psql, a process of its own) holds the row, then the
        // whole table. Each holder is known by its own name; it holds its lock
        // once it sleeps (a holder still starting, or still waiting for its
        // lock, holds nothing yet), and a holder that is ended is waited for.
        int halter = 0;
        auto halten = [&](const QString& sperre) {
            auto* p = new QProcess(this);
            QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
            umgebung.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("tavero-halter-%1").arg(++halter));
            p->setProcessEnvironment(umgebung);
            p->start(QStringLiteral("psql"), {QStringLiteral("-d"), m_datenbank, QStringLiteral("-c"),
                                              QStringLiteral("begin; %1; select pg_sleep(8); commit;").arg(sperre)});
            return p;
        };
        auto wartet = [&] {
            return s.wert(QStringLiteral("select count(*) from pg_stat_activity where application_name = "
                                         "'tavero-halter-%1' and wait_event = 'PgSleep'").arg(halter)).toInt() == 1;
        };
        auto beenden = [&](QProcess* p) {
            p->kill();
            p->waitForFinished();
            QVERIFY(s.ausfuehren(QStringLiteral("select pg_terminate_backend(pid, 30000) from pg_stat_activity where "
                                                "application_name = 'tavero-halter-%1'").arg(halter)));
        };
        QProcess* anderer = halten(QStringLiteral("select 1 from \"Alarmdefs\" where \"Ident\" = %1 for update").arg(ident));
        // A loaded machine may take its time to start psql: what counts is that it holds the row.
        QTRY_VERIFY_WITH_TIMEOUT(wartet(), 60000);
        const QPoint p = bild->imgPfeil(1).Rechteck().center();
        QElapsedTimer uhr;
        uhr.start();
        QTest::mousePress(bild->Formbox, Qt::LeftButton, {}, p);
        QTest::mouseMove(bild->Formbox, p + QPoint(100, 0));
        QTest::mouseRelease(bild->Formbox, Qt::LeftButton, {}, p + QPoint(100, 0));
        QTRY_VERIFY_WITH_TIMEOUT(a.StatusTextLesen(1).contains(QStringLiteral("gesperrt")), 15000);
        const qint64 dauer = uhr.elapsed();
        // 2 s for the lock and the rest for a busy machine; the other client holds it for 8 s
        QVERIFY2(dauer < 5000, qPrintable(QString::number(dauer)));
        QVERIFY2(a.StatusTextLesen(1).contains(QStringLiteral("gesperrt")), qPrintable(a.StatusTextLesen(1)));
        QCOMPARE(bild->imgPfeil(1).Rechteck().topLeft(), vorher);  // the arrow went back
        beenden(anderer);
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), x);

        // A read meets a table another client holds: given up with the same words.
        anderer = halten(QStringLiteral("lock table \"Alarmdefs\" in access exclusive mode"));
        QTRY_VERIFY_WITH_TIMEOUT(wartet(), 60000);
        uhr.restart();
        QString text;
        try {
            AlarmdefsZugriff::AlarmListeLesen(m_uri, form);
        } catch (const AlarmdefsFehler& f) {
            text = f.Text();
        }
        QVERIFY2(uhr.elapsed() < 5000, qPrintable(QString::number(uhr.elapsed())));
        QVERIFY2(text.contains(QStringLiteral("gesperrt")), qPrintable(text));
        beenden(anderer);
    }

    void silentServerDoesNotHoldTheWindow() {
        // The whole server stops (SIGSTOP): its machine still acknowledges the
        // network, so only the missing answer tells.
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        QVERIFY(a.Server()->Verbinden());
        QStringList zustaende;
        connect(a.Server(), &Serverdienst::Zustand, this, [&zustaende](const QString& t) { zustaende << t; });
        Server s(m_datenbank);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
        const QList<pid_t> pids = ServerProzesse(s);
        QVERIFY(!pids.isEmpty());
        Anhalter anhalter{pids};
        QVERIFY(anhalter.Anhalten());
        // The window goes on answering and learns that the server does not.
        QElapsedTimer uhr, pause;
        uhr.start();
        pause.start();
        qint64 laengste = 0;
        while (!zustaende.join(QLatin1Char('\n')).contains(QStringLiteral("antwortet nicht")) && uhr.elapsed() < 15000) {
            QTest::qWait(5);
            laengste = std::max(laengste, pause.restart());
        }
        QVERIFY2(zustaende.join(QLatin1Char('\n')).contains(QStringLiteral("antwortet nicht")), qPrintable(zustaende.join(QLatin1Char('\n'))));
        QVERIFY2(laengste < 2500, qPrintable(QString::number(laengste)));  // the old check stood until SIGCONT
        // A write meanwhile is refused at once, in German.
        Schreibauftrag auftrag;
        auftrag.ident = ident;
        auftrag.spalten = {AlarmFeld::X};
        auftrag.werte = {77};
        pause.restart();
        const Schreibergebnis e = a.ZeileSchreiben(auftrag, {});
        QVERIFY(pause.elapsed() < 2500);
        QVERIFY(!e.geschrieben());
        QVERIFY2(e.text.contains(QStringLiteral("antwortet nicht")), qPrintable(e.text));
        for (pid_t p : anhalter.pids)
            ::kill(p, SIGCONT);
        // Once it answers again, the connection stands and writes go through.
        QTRY_VERIFY_WITH_TIMEOUT(a.Server()->Verbunden(), 15000);
        QVERIFY2(zustaende.last().contains(QStringLiteral("steht wieder")), qPrintable(zustaende.last()));
        QVERIFY(a.ZeileSchreiben(auftrag, {}).geschrieben());
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), 77);
    }

    void gridShowsEveryRowOfARepeatedNumber() {
        // A table without a key: each alarm five times, each row told apart by its
        // text; more rows than the first part read, so one number's rows lie on both sides.
        Server s(m_datenbank);
        QVERIFY(s.ausfuehren(QStringLiteral("alter table \"Alarmdefs\" drop constraint \"Alarmdefs_pkey\"")));
        QVERIFY(s.ausfuehren(QStringLiteral("insert into \"Alarmdefs\" select a.* from \"Alarmdefs\" a, "
                                            "generate_series(1, 4)")));
        // Numbers below one, as some projects have them, are keys like any other.
        QVERIFY(s.ausfuehren(QStringLiteral("update \"Alarmdefs\" set \"Alarmtext\" = ctid::text, \"Ident\" = \"Ident\" - 1000")));
        auto tabelle = [&s](const QString& ordnung) {
            QStringList z;
            const QString sql = QStringLiteral("select string_agg(\"Ident\" || '|' || \"Alarmtext\", ';' order by %1) "
                                               "from \"Alarmdefs\"").arg(ordnung);
            return s.wert(sql).toString().split(QLatin1Char(';'));
        };
        {
            QSqlDatabase db = AlarmdefsZugriff::Oeffnen(m_uri, QStringLiteral("tst-raster"));
            AlarmdefsModell modell(nullptr, db, m_uri);
            auto raster = [&modell] {
                QStringList z;
                for (int r = 0; r < modell.rowCount(); ++r)
                    z << modell.index(r, AlarmFeld::Ident).data().toString() + QLatin1Char('|') +
                             modell.index(r, AlarmFeld::Alarmtext).data().toString();
                z.sort();
                return z;
            };
            QVERIFY(modell.AlleZeigen());
            QTRY_VERIFY_WITH_TIMEOUT(modell.AllesGelesen(), 30000);
            QCOMPARE(modell.rowCount(), 1500);
            QStringList erwartet = tabelle(QStringLiteral("\"Ident\""));
            erwartet.sort();
            // A row not read yet shows a placeholder: the grid is read once its rows have come.
            QTRY_COMPARE_WITH_TIMEOUT(raster(), erwartet, 30000);
            // Sorted by a column with many equal values: still every row once.
            QVERIFY(modell.SortierenNach(AlarmFeld::Form));
            QTRY_COMPARE_WITH_TIMEOUT(raster(), erwartet, 30000);
        }
        AlarmdefsZugriff::Schliessen(QStringLiteral("tst-raster"));
    }

    // Tables other clients made with another type for the number: psql makes
    // them, the grid shows their rows by number (past the first part it reads),
    // and a pick and an arrow's drag write the row picked, as psql reads it.
    void otherNumberTypesShowTheirRowsInNumberOrder_data() {
        QTest::addColumn<QString>("tabelle");
        // the number as text, other columns first
        QTest::newRow("text") << QStringLiteral(
            "create table \"Alarmdefs\" (\"Alarmtext\" text, \"Symbol\" text, \"Form\" text, \"Ident\" text primary key, "
            "\"X\" integer, \"Y\" integer, \"Type\" integer, \"Acknowledge\" integer, \"VarName\" text, \"BitNo\" integer, "
            "\"Priority\" integer, \"Group\" integer, \"Helpindex\" integer, \"Min\" text, \"Max\" text, "
            "\"Sensor1\" integer, \"Sensor2\" integer, \"Fault\" integer); "
            "insert into \"Alarmdefs\" (\"Ident\", \"Alarmtext\", \"Form\", \"Symbol\", \"X\", \"Y\") "
            "select i::text, 'Meldung ' || i, 'Zulauf', 'Standard\\Pfeil.gif', i % 97, i % 89 "
            "from generate_series(1, 1500) i order by md5(i::text);");
        // a decimal number without places, texts of fixed width
        QTest::newRow("numeric-zeichen") << QStringLiteral(
            "create table \"Alarmdefs\" (\"Alarmtext\" char(40), \"Min\" numeric(9,3), \"Form\" char(30), "
            "\"Ident\" numeric(10,0) primary key, \"Max\" numeric(9,3), \"Symbol\" char(60), \"X\" integer, "
            "\"Y\" integer, \"Type\" integer, \"Acknowledge\" integer, \"VarName\" varchar(40), \"BitNo\" integer, "
            "\"Priority\" integer, \"Group\" integer, \"Helpindex\" integer, \"Sensor1\" integer, "
            "\"Sensor2\" integer, \"Fault\" integer); "
            "insert into \"Alarmdefs\" (\"Ident\", \"Alarmtext\", \"Form\", \"Symbol\", \"X\", \"Y\", \"Min\") "
            "select i, 'Meldung ' || i, 'Zulauf', 'Standard\\Pfeil.gif', i % 97, i % 89, i / 4.0 "
            "from generate_series(1, 1500) i order by md5(i::text);");
    }
    void otherNumberTypesShowTheirRowsInNumberOrder() {
        QFETCH(QString, tabelle);
        QVERIFY(PsqlTabelleAus(QStringLiteral("drop table \"Alarmdefs\" cascade; ") + tabelle));
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        frmAlarmAuswahl* f = a.mgobjAuswahl()->Fenster();
        QVERIFY(f->dbAlarme);
        QTRY_VERIFY_WITH_TIMEOUT(f->dbAlarme->AllesGelesen() && f->dbAlarme->rowCount() == 1500, 30000);
        auto nummern = [f] {
            QStringList l;
            for (int r = 0; r < f->dbAlarme->rowCount(); ++r)
                l << f->dbAlarme->index(r, AlarmFeld::Ident).data().toString().trimmed();
            return l;
        };
        QStringList erwartet;
        for (int i = 1; i <= 1500; ++i)
            erwartet << QString::number(i);
        QTRY_COMPARE_WITH_TIMEOUT(nummern(), erwartet, 30000);
        QVERIFY(dialoge.meldungen.isEmpty());
        // A click on a row past the first part picks its alarm; its arrow dragged writes that row.
        const int zeile = 1299;
        f->TDBAlarme->setCurrentIndex(f->dbAlarme->index(zeile, AlarmFeld::Alarmtext));
        QTRY_VERIFY(a.mgobjAuswahl()->AktuellerAlarm() &&
                    a.mgobjAuswahl()->AktuellerAlarm()->at(AlarmFeld::Ident).trimmed() == QLatin1String("1300"));
        frmPicture* bild = nullptr;
        QTRY_VERIFY((bild = a.BildfensterFallsDa()) && bild->PfeilAnzahl() == 2);
        QCOMPARE(bild->imgPfeil(1).Tag.section(QLatin1Char('#'), 0, 0).trimmed(), QStringLiteral("1300"));
        const QPoint p = bild->imgPfeil(1).Rechteck().center();
        QTest::mousePress(bild->Formbox, Qt::LeftButton, {}, p);
        QTest::mouseMove(bild->Formbox, p + QPoint(30, 0));
        QTest::mouseRelease(bild->Formbox, Qt::LeftButton, {}, p + QPoint(30, 0));
        QTRY_VERIFY(!bild->Steuerung()->Schreibt());
        const QString x = QString::number(bild->imgPfeil(1).Rechteck().left());
        QCOMPARE(x, QString::number(1300 % 97 + 30));
        // psql, another client, reads the row moved and no other.
        QCOMPARE(PsqlLesen(QStringLiteral("select string_agg(\"Ident\"::text || '/' || \"X\", ',') from \"Alarmdefs\" "
                                          "where \"X\" <> cast(\"Ident\" as integer) % 97")),
                 QStringLiteral("1300/") + x);
        QTRY_COMPARE(f->dbAlarme->index(zeile, AlarmFeld::X).data().toString(), x);
        QVERIFY(dialoge.meldungen.isEmpty());
    }

    // A number column the grid cannot order by is refused in German, not shown empty.
    void unusableNumberColumnIsRefusedInGerman() {
        QVERIFY(PsqlTabelleAus(QStringLiteral(
            "drop table \"Alarmdefs\" cascade; "
            "create table \"Alarmdefs\" (\"Ident\" varchar(12), \"Alarmtext\" text, \"Form\" text, \"Symbol\" text, "
            "\"X\" integer, \"Y\" integer, \"Type\" integer, \"Acknowledge\" integer, \"VarName\" text, \"BitNo\" integer, "
            "\"Priority\" integer, \"Group\" integer, \"Helpindex\" integer, \"Min\" text, \"Max\" text, "
            "\"Sensor1\" integer, \"Sensor2\" integer, \"Fault\" integer); "
            "insert into \"Alarmdefs\" (\"Ident\", \"Alarmtext\") values ('17', 'eins'), ('K-18', 'zwei');")));
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        QTRY_VERIFY_WITH_TIMEOUT(!dialoge.meldungen.isEmpty(), 15000);
        QVERIFY2(dialoge.meldungen.first().contains(QStringLiteral("Spalte Ident (character varying(12)) enthält den Wert „K-18“")),
                 qPrintable(dialoge.meldungen.first()));
        QVERIFY(!a.mgobjAuswahl()->Fenster()->dbAlarme);
    }

    void droppedConnectionIsOpenedAgain() {
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        Server s(m_datenbank);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
        Schreibauftrag auftrag;
        auftrag.ident = ident;
        auftrag.spalten = {AlarmFeld::X};
        auftrag.werte = {1};
        QVERIFY(a.ZeileSchreiben(auftrag, {}).geschrieben());
        // The server ends the client's connection: the next write is refused whole, in German.
        QVERIFY(s.ausfuehren(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where "
                                            "application_name = 'Tavero' and datname = '%1'").arg(m_datenbank)));
        auftrag.werte = {2};
        const Schreibergebnis e = a.ZeileSchreiben(auftrag, {});
        QVERIFY(!e.geschrieben());
        QVERIFY2(e.text.contains(QStringLiteral("Nichts")) || e.text.contains(QStringLiteral("nichts")), qPrintable(e.text));
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), 1);
        // Opened again by itself; then the write goes through once.
        QTRY_VERIFY_WITH_TIMEOUT(a.Server()->Verbunden(), 10000);
        // A write of the same shape as before the connection was lost: its statement is prepared anew.
        auftrag.werte = {5};
        const Schreibergebnis nachher = a.ZeileSchreiben(auftrag, {});
        QVERIFY2(nachher.geschrieben(), qPrintable(nachher.text + nachher.detail));
        auftrag.werte = {2};
        // the row as read now: a position is written only onto its picture and symbol
        auftrag.gelesen = AlarmdefsZugriff::ZeilenLesen(a.Server()->Verbindung(), {ident.toLongLong()}).value(ident.toLongLong()).value(0);
        QCOMPARE(auftrag.gelesen->value(AlarmFeld::X), QStringLiteral("5"));
        QVERIFY(a.ZeileSchreiben(auftrag, {}).geschrieben());
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), 2);
        QVERIFY(!a.ZeileSchreiben(auftrag, {}).geschrieben());  // not twice
    }

    // The server has forgotten what the connection prepared (DISCARD ALL, as a
    // pooler does when it hands a connection on): the next write, with or
    // without the row as read, prepares its statement again and goes through.
    void forgottenStatementsArePreparedAgain() {
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        QVERIFY(a.Server() && a.Server()->Verbinden());
        Server s(m_datenbank);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
        auto x = [&] { return s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(); };
        Schreibauftrag auftrag;
        auftrag.ident = ident;
        auftrag.spalten = {AlarmFeld::X};
        for (int runde = 1; runde <= 4; ++runde) {
            auftrag.werte = {runde};
            const Schreibergebnis e = a.ZeileSchreiben(auftrag, {});
            QVERIFY2(e.geschrieben(), qPrintable(e.text + e.detail));
            QCOMPARE(x(), runde);
            // every second write compares the row as read
            auftrag.gelesen = runde % 2 ? std::optional<AlarmRecord>(e.zeile) : std::nullopt;
            QVERIFY(QSqlQuery(a.Server()->Verbindung()).exec(QStringLiteral("discard all")));
        }
    }

    // The server ends the kept connection again and again: each new one is made
    // and set up on the watcher's thread and handed to the window's; the one it
    // replaces is closed where its listening lives. Qt says so when a notifier
    // is switched from another thread, and an event for a freed one may follow.
    void reconnectsCloseEachConnectionWhereItListens() {
        static QAtomicInt fremd;
        static QtMessageHandler vorher = nullptr;
        fremd = 0;
        vorher = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext& k, const QString& text) {
            // (A notifier that finds its socket closed by libpq says so too, on its own thread: harmless.)
            if (text.contains(QLatin1String("from another thread")))
                fremd.ref();
            if (vorher)
                vorher(t, k, text);
        });
        {
            AlarmAuswahl a;
            a.setAlarmDatenbank(m_uri);
            QVERIFY(a.Server() && a.Server()->Verbinden());
            Server s(m_datenbank);
            const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
            Schreibauftrag auftrag;
            auftrag.ident = ident;
            auftrag.spalten = {AlarmFeld::X};
            for (int runde = 0; runde < 4; ++runde) {
                QVERIFY(s.ausfuehren(QStringLiteral("select pg_terminate_backend(pid, 10000) from pg_stat_activity where "
                                                    "application_name = 'Tavero' and datname = '%1'").arg(m_datenbank)));
                auftrag.werte = {runde};
                a.ZeileSchreiben(auftrag, {});  // refused: the watcher opens a new connection
                QTRY_VERIFY_WITH_TIMEOUT(a.Server()->Verbunden(), 15000);
                QVERIFY(a.ZeileSchreiben(auftrag, {}).geschrieben());
            }
            // The last connection handed over still hears another program's write.
            QSignalSpy gemeldet(a.Server(), &Serverdienst::ZeilenGemeldet);
            QProcess psql;
            psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), m_datenbank,
                                                QStringLiteral("-c"),
                                                QStringLiteral("update \"Alarmdefs\" set \"Priority\" = 99 where \"Ident\" = %1").arg(ident)});
            QVERIFY(psql.waitForFinished(30000));
            QCOMPARE(psql.exitCode(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!gemeldet.isEmpty(), 10000);
            QVERIFY(gemeldet.first().first().toStringList().contains(ident));
        }
        // The watcher's thread closes what was handed back once the window lets go.
        QTest::qWait(300);
        qInstallMessageHandler(vorher);
        QCOMPARE(fremd.loadRelaxed(), 0);
    }

    // The writing connection listens for nothing; the watcher's connection
    // does. The server ends either of the two: a write goes through or is
    // refused visibly, the other programs' notes still arrive, this client's
    // own writes are never told back to it.
    void writingAndListeningConnectionsEndApart_data() {
        QTest::addColumn<bool>("psqlTabelle");
        QTest::addColumn<bool>("schreibende");
        QTest::newRow("Demo, die schreibende endet") << false << true;
        QTest::newRow("Demo, die lauschende endet") << false << false;
        QTest::newRow("psql, die schreibende endet") << true << true;
        QTest::newRow("psql, die lauschende endet") << true << false;
    }
    void writingAndListeningConnectionsEndApart() {
        QFETCH(bool, psqlTabelle);
        QFETCH(bool, schreibende);
        // psql's own table (the number as text) that tells its changes by a trigger of its own.
        if (psqlTabelle) {
            QVERIFY(Psql(QStringLiteral(
                               "drop table \"Alarmdefs\" cascade; "
                               "create table \"Alarmdefs\" (\"Symbol\" varchar(120), \"Ident\" text primary key, \"Y\" integer, "
                               "\"Form\" text, \"X\" integer, \"Alarmtext\" text, \"Type\" integer, \"Acknowledge\" integer, "
                               "\"VarName\" text, \"BitNo\" integer, \"Min\" text, \"Max\" text, \"Priority\" integer, "
                               "\"Group\" integer, \"Helpindex\" integer, \"Sensor1\" integer, \"Sensor2\" integer, \"Fault\" integer); "
                               "insert into \"Alarmdefs\" (\"Ident\", \"Form\", \"X\", \"Y\", \"Symbol\", \"Alarmtext\") "
                               "select (7000 + i)::text, 'Zulauf', 9 * i, 4 * i, 'Standard\\Pfeil.gif', 'Meldung ' || i "
                               "from generate_series(1, 30) i; "
                               "create function psql_meldet() returns trigger language plpgsql as "
                               "$$ begin perform pg_notify('tavero_alarmdefs', new.\"Ident\"); return null; end $$; "
                               "create trigger psql_meldet after update on \"Alarmdefs\" for each row execute function psql_meldet();")));
        }
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        QVERIFY(a.Server() && a.Server()->Verbinden());
        QSqlQuery q(a.Server()->Verbindung());
        QVERIFY(q.exec(QStringLiteral("select count(*) from pg_listening_channels()")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(q.exec(QStringLiteral("select pg_backend_pid()")) && q.next());
        const qint64 schreibend = q.value(0).toLongLong();
        q = QSqlQuery();
        Server s(m_datenbank);
        QStringList idents;
        for (const QVariant& v : {s.wert(QStringLiteral("select \"Ident\" from \"Alarmdefs\" order by 1 limit 1")),
                                  s.wert(QStringLiteral("select \"Ident\" from \"Alarmdefs\" order by 1 limit 1 offset 1")),
                                  s.wert(QStringLiteral("select \"Ident\" from \"Alarmdefs\" order by 1 limit 1 offset 2"))})
            idents << v.toString();
        const QString ident = idents.at(0);
        QSignalSpy gemeldet(a.Server(), &Serverdienst::ZeilenGemeldet);
        QSignalSpy verpasst(a.Server(), &Serverdienst::MeldungenVerpasst);
        auto nummern = [&gemeldet] {
            QStringList l;
            for (const QList<QVariant>& m : std::as_const(gemeldet))
                l << m.at(0).toStringList();
            return l;
        };
        auto anderer = [this](const QString& wer) {
            QProcess psql;
            psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), m_datenbank,
                                                QStringLiteral("-c"),
                                                QStringLiteral("update \"Alarmdefs\" set \"Priority\" = 3 where \"Ident\" = '%1'").arg(wer)});
            return psql.waitForFinished(30000) && psql.exitCode() == 0;
        };
        auto x = [&] { return s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = '%1'").arg(ident)).toInt(); };
        Schreibauftrag auftrag;
        auftrag.ident = ident;
        auftrag.spalten = {AlarmFeld::X};
        auftrag.werte = {11};
        // This client's write, then another program's: only the other's is told
        // (the notes come in the order written).
        QVERIFY(a.ZeileSchreiben(auftrag, {}).geschrieben());
        QVERIFY(anderer(idents.at(1)));
        QTRY_VERIFY_WITH_TIMEOUT(nummern().contains(idents.at(1)), 10000);
        QVERIFY(!nummern().contains(ident));

        QVERIFY(s.ausfuehren(QStringLiteral("select pg_terminate_backend(pid, 10000) from pg_stat_activity where "
                                            "application_name = 'Tavero' and datname = '%1' and pid %2 %3")
                                 .arg(m_datenbank, schreibende ? QStringLiteral("=") : QStringLiteral("<>"))
                                 .arg(schreibend)));
        auftrag.werte = {12};
        if (schreibende) {
            // Refused in German while the writing one is gone, or written once it stands again.
            Schreibergebnis e = a.ZeileSchreiben(auftrag, {});
            if (!e.geschrieben()) {
                QVERIFY2(e.text.contains(QStringLiteral("ichts")), qPrintable(e.text));
                QCOMPARE(x(), 11);
                QTRY_VERIFY_WITH_TIMEOUT(a.Server()->Verbunden(), 15000);
                e = a.ZeileSchreiben(auftrag, {});
            }
            QVERIFY2(e.geschrieben(), qPrintable(e.text + e.detail));
        } else {
            // The writing one stands: written at once; the watcher listens again and says so.
            const Schreibergebnis e = a.ZeileSchreiben(auftrag, {});
            QVERIFY2(e.geschrieben(), qPrintable(e.text + e.detail));
            QTRY_VERIFY_WITH_TIMEOUT(!verpasst.isEmpty(), 10000);
        }
        QCOMPARE(x(), 12);
        // Again this client's write and another's: only the other's is told.
        gemeldet.clear();
        auftrag.werte = {13};
        QVERIFY(a.ZeileSchreiben(auftrag, {}).geschrieben());
        QVERIFY(anderer(idents.at(2)));
        QTRY_VERIFY_WITH_TIMEOUT(nummern().contains(idents.at(2)), 10000);
        QVERIFY2(!nummern().contains(ident), qPrintable(nummern().join(QLatin1Char(' '))));
        QCOMPARE(x(), 13);
    }

    // Another program holds the table while it changes a row and tells so: the
    // row is read on the watcher's thread, the window's thread goes on meanwhile
    // (a probe every 5 ms), and the picked alarm takes the row once it is read.
    void notedRowsAreReadOffTheWindow_data() { stoppedServerComesBackIntoTheWindow_data(); }
    void notedRowsAreReadOffTheWindow() {
        QFETCH(bool, psqlTabelle);
        if (psqlTabelle)
            QVERIFY(PsqlTabelle());
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        QVERIFY(a.Server() && a.Server()->Verbinden());
        Server s(m_datenbank);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\" where \"X\" is not null")).toString();
        const AlarmListeTyp zeile = AlarmdefsZugriff::ZeilenLesen(a.Server()->Verbindung(), {ident.toLongLong()}).value(ident.toLongLong());
        QCOMPARE(zeile.size(), 1);
        a.setAktuellerAlarm(zeile.first());
        // The note reaches this client while its thread does not look (the server
        // holds back notes while an older transaction is open); then psql takes the table.
        QVERIFY(s.ausfuehren(QStringLiteral("select pg_notify('%1', '%2')").arg(QLatin1String(AlarmdefsZugriff::Benachrichtigung), ident)));
        QThread::msleep(200);
        QProcess halter;
        TabelleHalten(halter, ident);
        bool gesperrt = false;
        for (int i = 0; i < 500 && !gesperrt; ++i) {
            gesperrt = TabelleGesperrt(s);
            if (!gesperrt)
                QThread::msleep(10);
        }
        QVERIFY(gesperrt);
        QElapsedTimer uhr;
        uhr.start();
        qint64 letzte = 0, laengste = 0;
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            laengste = std::max(laengste, uhr.elapsed() - letzte);
            letzte = uhr.elapsed();
        });
        probe.start();
        QTRY_COMPARE_WITH_TIMEOUT(a.AktuellerAlarm()->value(AlarmFeld::X), QStringLiteral("4321"), 15000);
        probe.stop();
        laengste = std::max(laengste, uhr.elapsed() - letzte);  // a stand that ended with the wait
        QTRY_VERIFY_WITH_TIMEOUT(halter.state() == QProcess::NotRunning, 30000);
        QCOMPARE(halter.exitCode(), 0);
        QVERIFY2(laengste < 500, qPrintable(QStringLiteral("the window stood still %1 ms").arg(laengste)));
    }

    // Reads of noted rows on their way when a newer one is asked, or when this
    // client writes the row: only the newest answer, read after the write, counts.
    void staleReadsOfNotedRowsAreDropped() {
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        QVERIFY(a.Server() && a.Server()->Verbinden());
        Server s(m_datenbank);
        const qlonglong ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\" where \"X\" is not null")).toLongLong();
        a.setAktuellerAlarm(AlarmdefsZugriff::ZeilenLesen(a.Server()->Verbindung(), {ident}).value(ident).value(0));
        QSignalSpy nachgelesen(a.Server(), &Serverdienst::ZeilenNachgelesen);
        a.Server()->Nachlesen({ident});
        a.Server()->Nachlesen({ident});
        QTRY_COMPARE(nachgelesen.size(), 1);
        QTest::qWait(200);
        QCOMPARE(nachgelesen.size(), 1);
        // Asked, then written by this client before the answer is taken.
        a.Server()->Nachlesen({ident});
        Schreibauftrag auftrag;
        auftrag.ident = QString::number(ident);
        auftrag.spalten = {AlarmFeld::X, AlarmFeld::Y};
        auftrag.werte = {777, 888};
        auftrag.gelesen = a.AktuellerAlarm();
        QVERIFY(a.ZeileSchreiben(auftrag, {}).geschrieben());
        QTRY_COMPARE(nachgelesen.size(), 2);
        QTest::qWait(200);
        QCOMPARE(nachgelesen.size(), 2);
        const auto zeilen = nachgelesen.last().at(1).value<QHash<qlonglong, AlarmListeTyp>>();
        QCOMPARE(zeilen.value(ident).value(0).value(AlarmFeld::X), QStringLiteral("777"));
        QCOMPARE(a.AktuellerAlarm()->value(AlarmFeld::X), QStringLiteral("777"));
    }

    // The server takes no new connection for a while (its postmaster stands
    // still, the running ones go on): the connection that listens is opened on
    // the watcher's thread, not in the window's opening, and stands once the
    // server goes on, without a write asking for it.
    void openingAServerDatabaseOpensItsListeningConnectionOffTheWindow() {
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(VerweisZeigen(a));
        Server s(m_datenbank);
        const QList<pid_t> pids = ServerProzesse(s);
        QVERIFY(!pids.isEmpty());
        Anhalter postmaster{{pids.first()}};
        QCOMPARE(::kill(pids.first(), SIGSTOP), 0);
        a.Laden(m_sqlite);
        QTest::qWait(300);
        ::kill(pids.first(), SIGCONT);
        QTRY_VERIFY_WITH_TIMEOUT(a.mgobjAuswahl()->Server()->Verbunden(), 15000);
        // It listens: another program's change is told.
        QSignalSpy gemeldet(a.mgobjAuswahl()->Server(), &Serverdienst::ZeilenGemeldet);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), m_datenbank, QStringLiteral("-c"),
                                            QStringLiteral("update \"Alarmdefs\" set \"Priority\" = 4714 where \"Ident\" = %1").arg(ident)});
        QVERIFY(psql.waitForFinished(30000));
        QCOMPARE(psql.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!gemeldet.isEmpty(), 10000);
        QVERIFY(gemeldet.first().first().toStringList().contains(ident));
    }

    // The server stops right as the grid opens: the check runs from the first
    // moment and says so within its own limit, not only after the connections'
    // time-out; once the server goes on, the connections stand.
    void serverStoppedAtTheOpeningIsNoticed() {
        SkriptDialoge dialoge;
        Server s(m_datenbank);
        const QList<pid_t> pids = ServerProzesse(s);
        QVERIFY(!pids.isEmpty());
        AlarmAuswahl a;
        QStringList status;
        connect(&a, &AlarmAuswahl::StatusText, this, [&status](int, const QString& text) { status << text; });
        a.setAlarmDatenbank(m_uri);
        a.setAlarmBilderListe({QStringLiteral("Uebersicht.bmp")});
        {
            Anhalter anhalter{pids};
            a.AuswahlShow();
            QVERIFY(anhalter.Anhalten());
            // Three checks: one unanswered for StillNachMs, asked at the first tick.
            QTRY_VERIFY_WITH_TIMEOUT(status.join(QLatin1Char('\n')).contains(QStringLiteral("antwortet nicht")),
                                     3 * Serverdienst::PruefenMs + 3000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(a.Server()->Verbunden(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(status.join(QLatin1Char('\n')).contains(QStringLiteral("steht wieder")), 10000);
    }

    // Another client changes a shown row after the grid read it and before
    // this client listens (new connections wait: the postmaster stands still):
    // the grid shows the change once it listens.
    void rowChangedBeforeListeningIsShown() {
        SkriptDialoge dialoge;
        Server s(m_datenbank);
        const QList<pid_t> pids = ServerProzesse(s);
        QVERIFY(!pids.isEmpty());
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        a.setAlarmBilderListe({QStringLiteral("Uebersicht.bmp")});
        Anhalter postmaster{{pids.first()}};
        a.AuswahlShow();
        AlarmdefsModell* m = a.Fenster()->dbAlarme;
        QVERIFY(m);
        // The grid's own connection stands once the table is described.
        int angehalten = -1;
        connect(m, &AlarmdefsModell::Beschrieben, this, [&] { angehalten = ::kill(pids.first(), SIGSTOP); });
        QTRY_VERIFY_WITH_TIMEOUT(m->ErsteZeilenDa(), 15000);
        QCOMPARE(angehalten, 0);
        QCOMPARE(m->index(0, AlarmFeld::Ident).data().toString(), ident);
        QVERIFY(!a.Server()->Verbunden());
        QVERIFY(s.ausfuehren(QStringLiteral("update \"Alarmdefs\" set \"Priority\" = 4716 where \"Ident\" = %1").arg(ident)));
        QTest::qWait(300);
        QCOMPARE(::kill(pids.first(), SIGCONT), 0);
        QTRY_VERIFY_WITH_TIMEOUT(a.Server()->Verbunden(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m->index(0, kPriority).data().toInt(), 4716, 10000);
    }

    // The server ends the data service's connection (as a restart does): the
    // service opens a new one on its worker; a read goes on, a write after it lands once.
    void serviceOpensAnEndedConnectionAgain() {
        Datendienst dienst(m_uri);
        Server s(m_datenbank);
        auto lesen = [&dienst] {
            const auto a = dienst.Abwarten(dienst.SchluesselLesen(QStringLiteral("select \"Ident\" from \"Alarmdefs\" order by 1 limit 3")), 10000);
            return a && a->ok ? static_cast<int>(a->schluessel.size()) : -1;
        };
        auto beenden = [&s, this] {
            const QString wo = QStringLiteral("from pg_stat_activity where application_name = 'Tavero' and datname = '%1'").arg(m_datenbank);
            // waits until the processes have ended, and with them their ends of the
            // connections: they leave the list of activity a moment before that
            QVERIFY(s.ausfuehren(QStringLiteral("select pg_terminate_backend(pid, 10000) ") + wo));
            QTRY_COMPARE(s.wert(QStringLiteral("select count(*) ") + wo).toInt(), 0);
        };
        QCOMPARE(lesen(), 3);
        beenden();
        QCOMPARE(lesen(), 3);
        beenden();
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
        Schreibauftrag auftrag;
        auftrag.ident = ident;
        auftrag.spalten = {AlarmFeld::X};
        auftrag.werte = {77};
        const auto a = dienst.Abwarten(dienst.Schreiben(auftrag), 10000);
        QVERIFY(a);
        QVERIFY2(a->ergebnis.geschrieben(), qPrintable(a->ergebnis.text + a->ergebnis.detail));
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), 77);
    }

    // Rows of one number told apart only by their values: a write lands on the
    // row read, never on the first of that number; a refused batch leaves nothing.
    void serverWritesLandOnTheRowRead() {
        Server s(m_datenbank);
        QVERIFY(s.ausfuehren(QStringLiteral("alter table \"Alarmdefs\" drop constraint \"Alarmdefs_pkey\"")));
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\" where \"Form\" is not null")).toString();
        QVERIFY(s.ausfuehren(QStringLiteral("insert into \"Alarmdefs\" select * from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)));
        auto zeilen = [&s, &ident](const QString& spalte) {
            return s.wert(QStringLiteral("select string_agg(coalesce(\"%1\"::text, '-'), ',' order by \"Alarmtext\") from "
                                         "\"Alarmdefs\" where \"Ident\" = %2").arg(spalte, ident)).toString();
        };
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        const AlarmListeTyp liste = AlarmdefsZugriff::AlarmListeLesen(m_uri, s.wert(QStringLiteral(
            "select \"Form\" from \"Alarmdefs\" where \"Ident\" = %1 limit 1").arg(ident)).toString()).value();
        AlarmRecord gleich;
        for (const AlarmRecord& r : liste)
            if (r.at(AlarmFeld::Ident) == ident)
                gleich = r;
        // two equal rows: one write changes one of them
        Schreibauftrag auftrag;
        auftrag.ident = ident;
        auftrag.spalten = {AlarmFeld::Alarmtext};
        auftrag.werte = {QStringLiteral("b")};
        auftrag.gelesen = gleich;
        QVERIFY(a.ZeileSchreiben(auftrag, {}).geschrieben());
        QCOMPARE(s.wert(QStringLiteral("select count(*) from \"Alarmdefs\" where \"Ident\" = %1 and \"Alarmtext\" = 'b'").arg(ident)).toInt(), 1);
        // now told apart by their text: an edit of the row "b" writes row "b", also on a column both hold alike
        AlarmRecord zweite = gleich;
        zweite[AlarmFeld::Alarmtext] = QStringLiteral("b");
        auftrag.spalten = {kVarName};
        auftrag.werte = {QStringLiteral("ZWEITE")};
        auftrag.gelesen = zweite;
        QVERIFY(a.ZeileSchreiben(auftrag, {}).geschrieben());
        QCOMPARE(s.wert(QStringLiteral("select \"VarName\" from \"Alarmdefs\" where \"Ident\" = %1 and \"Alarmtext\" = 'b'").arg(ident)).toString(),
                 QStringLiteral("ZWEITE"));
        QVERIFY(s.wert(QStringLiteral("select \"VarName\" from \"Alarmdefs\" where \"Ident\" = %1 and \"Alarmtext\" <> 'b'").arg(ident)).toString() !=
                QStringLiteral("ZWEITE"));
        // a refused batch writes nothing, and the next batch commits only its own rows
        const QString andere = s.wert(QStringLiteral("select max(\"Ident\") from \"Alarmdefs\"")).toString();
        Schreibauftrag gut;
        gut.ident = andere;
        gut.spalten = {AlarmFeld::Y};
        gut.werte = {4321};
        Schreibauftrag veraltet = auftrag;
        veraltet.gelesen->replace(kVarName, QStringLiteral("nicht mehr"));
        veraltet.werte = {QStringLiteral("DRITTE")};
        const QString yVorher = s.wert(QStringLiteral("select coalesce(\"Y\"::text, '-') from \"Alarmdefs\" where \"Ident\" = %1").arg(andere)).toString();
        QVERIFY(!a.ZeilenSchreiben({gut, veraltet}, {}).geschrieben);
        Schreibauftrag dritte;
        dritte.ident = andere;
        dritte.spalten = {AlarmFeld::Alarmtext};
        dritte.werte = {QStringLiteral("nur dies")};
        QVERIFY(a.ZeilenSchreiben({dritte}, {}).geschrieben);
        QCOMPARE(s.wert(QStringLiteral("select coalesce(\"Y\"::text, '-') from \"Alarmdefs\" where \"Ident\" = %1").arg(andere)).toString(), yVorher);
        QVERIFY(!zeilen(QStringLiteral("VarName")).contains(QStringLiteral("DRITTE")));
    }

    // A table the copy tool filled tells every client of other programs' changes (here psql's).
    void changesByOtherProgramsAreTold() {
        // A table made by another program lacks the trigger; the command adds it when asked.
        auto trigger = [this] {
            return Server(m_datenbank).wert(QStringLiteral("select count(*) from pg_trigger where tgname like 'tavero%'")).toInt();
        };
        QCOMPARE(trigger(), 2);
        QVERIFY(Server(m_datenbank).ausfuehren(QStringLiteral("drop trigger tavero_alarmdefs_zeilen on \"Alarmdefs\"; "
                                                              "drop trigger tavero_alarmdefs_leeren on \"Alarmdefs\"")));
        const QString tavero = QCoreApplication::applicationDirPath() + QStringLiteral("/tavero");
        QProcess befehl;
        befehl.start(tavero, {QStringLiteral("--server-einrichten"), m_uri});
        befehl.closeWriteChannel();
        QVERIFY(befehl.waitForFinished(30000));
        QCOMPARE(befehl.exitCode(), 1);
        QVERIFY(QString::fromUtf8(befehl.readAllStandardOutput()).contains(QStringLiteral("Daten werden nicht geändert")));
        QCOMPARE(trigger(), 0);
        befehl.start(tavero, {QStringLiteral("--server-einrichten"), m_uri, QStringLiteral("--ja")});
        QVERIFY(befehl.waitForFinished(30000));
        QCOMPARE(befehl.exitCode(), 0);
        QCOMPARE(trigger(), 2);

        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        Serverdienst* dienst = a.Server();
        QVERIFY(dienst && dienst->Verbinden(nullptr, nullptr));
        QSignalSpy gemeldet(dienst, &Serverdienst::ZeilenGemeldet);
        const QString ident = Server(m_datenbank).wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), m_datenbank,
                                            QStringLiteral("-c"),
                                            QStringLiteral("update \"Alarmdefs\" set \"X\" = 77 where \"Ident\" = %1; "
                                                           "truncate \"Alarmdefs\";").arg(ident)});
        QVERIFY(psql.waitForFinished(30000));
        QCOMPARE(psql.exitCode(), 0);
        auto nummern = [&gemeldet] {
            QStringList l;
            for (const QList<QVariant>& m : gemeldet)
                l << m.at(0).toStringList();
            return l;
        };
        QTRY_VERIFY_WITH_TIMEOUT(nummern().contains(ident), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(nummern().contains(QLatin1String(ServerMeldungen::Alle)), 10000);
    }

    // Undo and redo of a changed alarm number find the row by the number it carries now.
    void undoOfANewAlarmNumberFindsItsRow() {
        Server s(m_datenbank);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
        const QString neu = QString::number(ident.toLongLong() + 900000);
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        Verlauf v;
        v.Verbinden(&a);
        Schreibauftrag auftrag;
        auftrag.ident = ident;
        auftrag.spalten = {AlarmFeld::Ident};
        auftrag.werte = {neu};
        QVERIFY(a.ZeileSchreiben(auftrag, QStringLiteral("Nummer ändern")).geschrieben());
        auto anzahl = [&s](const QString& n) {
            return s.wert(QStringLiteral("select count(*) from \"Alarmdefs\" where \"Ident\" = %1").arg(n)).toInt();
        };
        QCOMPARE(anzahl(neu), 1);
        v.Zuruecknehmen();
        QCOMPARE(anzahl(ident), 1);
        QCOMPARE(anzahl(neu), 0);
        v.Wiederholen();
        QCOMPARE(anzahl(neu), 1);
        QCOMPARE(anzahl(ident), 0);
    }

    // An address is shown without its password; its libpq parameters are honoured or refused.
    void serverAddressesAreHonouredAndNeverShowAPassword_data() {
        QTest::addColumn<QString>("anhang");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("unknown parameter") << "?nachsehen=1" << "nicht kennt";
        QTest::newRow("certificate to verify") << "?sslmode=verify-full&sslrootcert=/nicht/da.crt" << "";
        QTest::newRow("password parameter") << "?password=geheim" << "Passwort gehört nicht";
    }
    void serverAddressesAreHonouredAndNeverShowAPassword() {
        QFETCH(QString, anhang);
        QFETCH(QString, erwartet);
        QString text;
        try {
            AlarmdefsZugriff::AlarmListeLesen(m_uri + anhang, QStringLiteral("Uebersicht"));
            text = QStringLiteral("<verbunden>");
        } catch (const AlarmdefsFehler& f) {
            text = f.Text() + f.Detail();
        }
        QVERIFY2(text != QStringLiteral("<verbunden>"), "the address's parameter was not honoured");
        QVERIFY2(text.contains(erwartet), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("geheim")), qPrintable(text));
        const Datenbankadresse kaputt(QStringLiteral("postgresql://user:geheim@host:99999/db"));
        QVERIFY(!kaputt.IstServer());
        QVERIFY2(!kaputt.Fehler().contains(QStringLiteral("geheim")), qPrintable(kaputt.Fehler()));
    }

    // The whole server stands still (SIGSTOP) while the project is loaded: the
    // window goes on turning (a zero timer), and the grid shows its rows once
    // the server answers again, the column names as the table spells them.
    void loadingWhileTheServerStandsStillKeepsTheWindowTurning_data() {
        QTest::addColumn<QString>("tabelle");
        QTest::newRow("demo") << QString();
        QTest::newRow("psql") << QStringLiteral("psql");
        QTest::newRow("zeichen") << QStringLiteral("zeichen");
    }
    void loadingWhileTheServerStandsStillKeepsTheWindowTurning() {
        QFETCH(QString, tabelle);
        if (tabelle == QLatin1String("psql"))
            QVERIFY(PsqlTabelle());
        else if (tabelle == QLatin1String("zeichen"))
            QVERIFY(PsqlZeichenTabelle());
        Server s(m_datenbank);
        const int zeilen = s.wert(QStringLiteral("select count(*) from \"Alarmdefs\"")).toInt();
        const QString erste = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\"")).toString();
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(VerweisZeigen(a));
        const QList<pid_t> pids = ServerProzesse(s);
        QVERIFY(!pids.isEmpty());
        Anhalter anhalter{pids};
        QVERIFY(anhalter.Anhalten());
        // A zero timer: the longest time between two of its turns is the longest the window stood.
        qint64 laengste = 0;
        QElapsedTimer uhr;
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] { laengste = std::max(laengste, uhr.restart()); });
        uhr.start();
        probe.start(0);
        a.Laden(m_sqlite);
        QTest::qWait(3000);
        const qint64 gestanden = std::max(laengste, uhr.elapsed());
        for (pid_t p : anhalter.pids)
            ::kill(p, SIGCONT);
        probe.stop();
        QVERIFY2(gestanden < 2500, qPrintable(QString::number(gestanden)));  // the window connected itself: 5 s and more
        frmAlarmAuswahl* f = a.mgobjAuswahl()->Fenster();
        QTRY_VERIFY_WITH_TIMEOUT(f->dbAlarme && f->dbAlarme->rowCount() == zeilen, 20000);
        auto zeileVon = [f](const QString& nummer) {
            for (int r = 0; r < f->dbAlarme->rowCount(); ++r)
                if (f->dbAlarme->index(r, AlarmFeld::Ident).data().toString() == nummer)
                    return r;
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(zeileVon(erste) >= 0, 10000);
        QCOMPARE(f->dbAlarme->headerData(AlarmFeld::Ident, Qt::Horizontal).toString(), QStringLiteral("Ident"));
        QVERIFY2(dialoge.meldungen.isEmpty(), qPrintable(dialoge.meldungen.join(QLatin1Char('\n'))));
    }

    // A cell edit of a row whose page has not come, while the server stands
    // still: the window does not wait for the row; the value is written once
    // the server answers, as one step to take back.
    // A cell edit of a row another client holds locked: refused after the
    // lock's wait with the German "gesperrt", nothing written, the window turning;
    // the number is found meanwhile; written once the lock has gone.
    void cellEditsNeverWaitForTheServerInTheWindow() {
        Server s(m_datenbank);
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        frmAlarmAuswahl* f = a.mgobjAuswahl()->Fenster();
        AlarmdefsModell* m = f->dbAlarme;
        QTRY_COMPARE(m->rowCount(), 300);
        QTRY_VERIFY(m->index(0, AlarmFeld::Ident).data().isValid());
        const int spaet = 290;  // on a page not read yet: the view shows the first rows
        QVERIFY(!m->ZeileGeladen(spaet));
        const int schritte = a.mVerlauf->Stapel()->count();
        qint64 laengste = 0;
        QElapsedTimer uhr;
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] { laengste = std::max(laengste, uhr.restart()); });
        {
            const QList<pid_t> pids = ServerProzesse(s);
            QVERIFY(!pids.isEmpty());
            Anhalter anhalter{pids};
            QVERIFY(anhalter.Anhalten());
            uhr.start();
            probe.start(0);
            QVERIFY(m->setData(m->index(spaet, AlarmFeld::X), 555));
            QTest::qWait(3000);
            probe.stop();
            QVERIFY2(laengste < 2500, qPrintable(QString::number(laengste)));  // it waited 3 s for the row
        }
        QTRY_COMPARE_WITH_TIMEOUT(m->index(spaet, AlarmFeld::X).data().toInt(), 555, 20000);
        const QString nummer = m->index(spaet, AlarmFeld::Ident).data().toString();
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(nummer)).toInt(), 555);
        QTRY_COMPARE(a.mVerlauf->Stapel()->count(), schritte + 1);
        QVERIFY2(dialoge.meldungen.isEmpty(), qPrintable(dialoge.meldungen.join(QLatin1Char('\n'))));

        // Another client holds a row locked.
        const int zeile = 3;
        QTRY_VERIFY(m->index(zeile, AlarmFeld::Ident).data().isValid());  // its page was read again after the write
        const QString gesperrt = m->index(zeile, AlarmFeld::Ident).data().toString();
        const int vorher = m->index(zeile, AlarmFeld::X).data().toInt();
        QProcess anderer;
        QVERIFY(ZeileHalten(anderer, s, gesperrt.toInt()));
        laengste = 0;
        uhr.restart();
        probe.start(0);
        QVERIFY(m->setData(m->index(zeile, AlarmFeld::X), vorher + 1));
        QSignalSpy gefunden(m, &AlarmdefsModell::ZeileGefunden);
        m->ZeileSuchen(gesperrt.toLongLong(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!dialoge.meldungen.isEmpty(), 15000);
        QTRY_VERIFY(!gefunden.isEmpty());
        probe.stop();
        QVERIFY2(laengste < 1000, qPrintable(QString::number(laengste)));
        QVERIFY2(dialoge.meldungen.first().contains(QStringLiteral("gesperrt")), qPrintable(dialoge.meldungen.first()));
        QCOMPARE(gefunden.first().at(1).toInt(), zeile);
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(gesperrt)).toInt(), vorher);
        QCOMPARE(m->index(zeile, AlarmFeld::X).data().toInt(), vorher);
        QVERIFY(ZeileFreigeben(anderer, s));
        QVERIFY(m->setData(m->index(zeile, AlarmFeld::X), vorher + 1));
        QTRY_COMPARE_WITH_TIMEOUT(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(gesperrt)).toInt(),
                                  vorher + 1, 10000);
        QTRY_COMPARE(a.mVerlauf->Stapel()->count(), schritte + 2);
    }

    // Rows another client tells of are read again by the grid's service; the
    // window does not wait for that answer (the other client may hold the
    // table a while), and the answer fills the rows once it comes.
    void notedGridRowsAreNotWaitedFor_data() { TabellenDaten(); }
    void notedGridRowsAreNotWaitedFor() {
        QFETCH(int, tabelle);
        QVERIFY(TabelleNach(tabelle));
        Server s(m_datenbank);
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        AlarmdefsModell* m = a.mgobjAuswahl()->Fenster()->dbAlarme;
        QTRY_COMPARE(m->rowCount(), s.wert(QStringLiteral("select count(*) from \"Alarmdefs\"")).toInt());
        QTRY_VERIFY(m->index(0, AlarmFeld::Ident).data().isValid());
        const qlonglong ident = m->index(0, AlarmFeld::Ident).data().toLongLong();
        QProcess halter;
        TabelleHalten(halter, QString::number(ident));
        auto gesperrt = [&s] { return TabelleGesperrt(s); };
        QVERIFY(QTest::qWaitFor(gesperrt, 10000));
        // A wait long enough to outlast the lock, were the window to wait at all.
        const int warten = std::exchange(Datendienst::HoechstensWartenMs, 10000);
        m->ZeilenMitNummernNeuLesen({ident});
        Datendienst::HoechstensWartenMs = warten;
        QVERIFY(gesperrt());
        QTRY_COMPARE_WITH_TIMEOUT(m->index(0, AlarmFeld::X).data().toInt(), 4321, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(halter.state() == QProcess::NotRunning, 30000);
        QCOMPARE(halter.exitCode(), 0);
        QVERIFY2(dialoge.meldungen.isEmpty(), qPrintable(dialoge.meldungen.join(QLatin1Char('\n'))));
    }

    void badServersAreToldInGerman_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("address does not parse") << "adresse" << "ungültig";
        QTest::newRow("password in the address") << "passwort" << "Passwort gehört nicht in die Adresse";
        QTest::newRow("server does not answer") << "stumm" << "antwortet nicht";
        QTest::newRow("wrong password") << "falsch" << "lehnt die Anmeldung ab";
        QTest::newRow("no table Alarmdefs") << "tabelle" << "keine Tabelle Alarmdefs";
        QTest::newRow("columns missing") << "spalten" << "fehlen die Spalten X";
    }
    // The data service on the server: a write that meets a row another client
    // (psql, a process of its own) holds is answered later as refused
    // ("gesperrt") while the asker's events go on; the grid's sort and pages
    // come from the service and match what psql reads.
    void serviceAnswersALockedRowLaterAndReadsAsPsql() {
        Server s(m_datenbank);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\" where \"X\" is not null")).toString();
        const int x = s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt();
        Datendienst d(m_uri);
        QVERIFY(d.Adresse().IstServer());
        QProcess anderer;
        anderer.start(QStringLiteral("psql"), {QStringLiteral("-d"), m_datenbank, QStringLiteral("-c"),
                                               QStringLiteral("begin; select 1 from \"Alarmdefs\" where \"Ident\" = %1 for "
                                                              "update; select pg_sleep(6); commit;").arg(ident)});
        QTRY_VERIFY(s.wert(QStringLiteral("select count(*) from pg_stat_activity where query like '%pg_sleep(6)%' and "
                                          "wait_event = 'PgSleep' and pid <> pg_backend_pid()")).toInt() == 1);
        Schreibauftrag a;
        a.ident = ident;
        a.spalten = {AlarmFeld::X};
        a.werte = {x + 7};
        QSignalSpy antworten(&d, &Datendienst::Beantwortet);
        const Datendienst::Ticket t = d.Schreiben(a);
        QVERIFY(!d.Abwarten(t, 0));
        int ticks = 0;
        QTimer uhr;
        connect(&uhr, &QTimer::timeout, [&] { ++ticks; });
        uhr.start(5);
        QTRY_COMPARE_WITH_TIMEOUT(antworten.count(), 1, 10000);
        QVERIFY(ticks >= 50);  // the asker's loop ran all the while (2 s of waiting for the lock)
        const auto e = antworten.at(0).at(0).value<Datendienst::Antwort>();
        QCOMPARE(e.ticket, t);
        QVERIFY(!e.ergebnis.geschrieben());
        QVERIFY2(e.ergebnis.text.contains(QStringLiteral("gesperrt")), qPrintable(e.ergebnis.text));
        anderer.kill();
        anderer.waitForFinished();
        QVERIFY(s.ausfuehren(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where query like "
                                            "'%pg_sleep(6)%' and pid <> pg_backend_pid()")));
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), x);
        // Free again: the same write goes through, in order behind a read.
        const Datendienst::Ticket lesen = d.SchluesselLesen(QStringLiteral("select \"Ident\" from \"Alarmdefs\" order by 1"));
        const auto geschrieben = d.Abwarten(d.Schreiben(a), 10000);
        QVERIFY(geschrieben && geschrieben->ergebnis.geschrieben());
        QTRY_COMPARE(antworten.count(), 2);
        QCOMPARE(antworten.at(1).at(0).value<Datendienst::Antwort>().ticket, lesen);
        QCOMPARE(s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toInt(), x + 7);

        // The grid on the server: a sort by text in the server's order, rows as psql reads them.
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-d"), m_datenbank, QStringLiteral("-At"), QStringLiteral("-c"),
                                            QStringLiteral("select \"Ident\" from \"Alarmdefs\" order by \"Priority\" desc, \"Ident\" desc")});
        QVERIFY(psql.waitForFinished(30000));
        const QStringList erwartet = QString::fromUtf8(psql.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        {
            QSqlDatabase db = AlarmdefsZugriff::Oeffnen(m_uri, QStringLiteral("tst-raster"));
            AlarmdefsModell modell(nullptr, db, m_uri);
            QVERIFY(modell.SortierenNach(kPriority, Qt::DescendingOrder));
            QTRY_VERIFY(!modell.QuelleUnterwegs());
            QCOMPARE(modell.rowCount(), erwartet.size());
            QStringList gezeigt;
            for (int r = 0; r < modell.rowCount(); ++r) {
                QTRY_VERIFY(modell.index(r, AlarmFeld::Ident).data().isValid());
                gezeigt << modell.index(r, AlarmFeld::Ident).data().toString();
            }
            QCOMPARE(gezeigt, erwartet);
        }
        AlarmdefsZugriff::Schliessen(QStringLiteral("tst-raster"));
    }

    void arrowWritesGoOnWhileAServerRowIsLocked() {
        // Made apart from the code under test: psql fills a table of its own
        // layout (columns in another order, one more, lower-case names quoted
        // as written); psql, a process of its own, also holds the lock.
        Server s(m_datenbank);
        QVERIFY(Psql(QStringLiteral(
                           "drop table \"Alarmdefs\" cascade; "
                           "create table \"Alarmdefs\" (\"Notiz\" text, \"Y\" integer, \"Ident\" integer primary key, "
                           "\"Form\" varchar(80), \"X\" integer, \"Symbol\" text, \"Alarmtext\" text, \"Type\" integer, "
                           "\"Acknowledge\" integer, \"VarName\" text, \"BitNo\" integer, \"Min\" text, \"Max\" text, "
                           "\"Priority\" integer, \"Group\" integer, \"Helpindex\" integer, \"Sensor1\" integer, "
                           "\"Sensor2\" integer, \"Fault\" integer); "
                           "insert into \"Alarmdefs\" (\"Ident\", \"Form\", \"X\", \"Y\", \"Symbol\", \"Alarmtext\", \"Notiz\") values "
                           "(7001, 'Zulauf', 100, 100, 'Standard\\PfeilRot.gif', 'Pumpe 1 Störung', 'psql'), "
                           "(7002, 'Zulauf', 400, 300, NULL, 'Schieber 2 zu', NULL), "
                           "(7003, 'Ablauf', 50, 60, NULL, 'Becken voll', NULL);")));
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        QTest::mouseClick(a.tbToolBar->widgetForAction(a.ToolButton(QStringLiteral("AllMode"))), Qt::LeftButton);
        QVERIFY(a.mgobjAuswahl()->Fenster()->AlarmZeigen(QStringLiteral("7001")));
        frmPicture* bild = a.BildfensterFallsDa();
        QVERIFY(bild && bild->PfeilAnzahl() == 3);
        auto pfeil = [bild](const QString& ident) {
            for (int i = 1; i < bild->PfeilAnzahl(); ++i)
                if (bild->imgPfeil(i).Tag.startsWith(ident + QLatin1Char('#')))
                    return i;
            return 0;
        };
        auto ziehen = [bild](int i, QPoint um) {
            const QPoint p = bild->imgPfeil(i).Rechteck().center();
            QTest::mousePress(bild->Formbox, Qt::LeftButton, {}, p);
            QTest::mouseMove(bild->Formbox, p + um);
            QTest::mouseRelease(bild->Formbox, Qt::LeftButton, {}, p + um);
        };
        auto lage = [&s](int ident) {
            return s.wert(QStringLiteral("select \"X\" || ',' || \"Y\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toString();
        };
        const int i1 = pfeil(QStringLiteral("7001")), i2 = pfeil(QStringLiteral("7002"));
        QVERIFY(i1 && i2);
        QCOMPARE(bild->imgPfeil(i1).Rechteck().topLeft(), QPoint(100, 100));
        const int schritte = a.mVerlauf->Stapel()->count();

        QProcess anderer;
        QVERIFY(ZeileHalten(anderer, s, 7001));
        // A zero timer: it runs whenever the window's loop does.
        int runden = 0;
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] { ++runden; });
        probe.start(0);
        ziehen(i1, QPoint(30, 0));
        // The arrow stays where it was let go while the write waits for the lock.
        QCOMPARE(bild->imgPfeil(i1).Rechteck().topLeft(), QPoint(130, 100));
        QVERIFY(bild->Steuerung()->Schreibt());
        QVERIFY(!a.StatusTextLesen(1).contains(QStringLiteral("gesperrt")));
        QTRY_VERIFY_WITH_TIMEOUT(a.StatusTextLesen(1).contains(QStringLiteral("gesperrt")), 15000);
        probe.stop();
        QVERIFY2(runden >= 100, qPrintable(QString::number(runden)));
        QCOMPARE(bild->imgPfeil(i1).Rechteck().topLeft(), QPoint(100, 100));
        QCOMPARE(a.mVerlauf->Stapel()->count(), schritte);
        QVERIFY(ZeileFreigeben(anderer, s));
        QCOMPARE(lage(7001), QStringLiteral("100,100"));

        // Two arrows dragged one right after the other, and one of them again
        // before its first write came back: each lands on its own row, in order.
        ziehen(i1, QPoint(30, 0));
        ziehen(i2, QPoint(0, 40));
        ziehen(i1, QPoint(0, 5));
        QVERIFY(bild->Steuerung()->Schreibt());
        QTRY_VERIFY_WITH_TIMEOUT(!bild->Steuerung()->Schreibt(), 10000);
        QCOMPARE(lage(7001), QStringLiteral("130,105"));
        QCOMPARE(lage(7002), QStringLiteral("400,340"));
        QCOMPARE(lage(7003), QStringLiteral("50,60"));
        QCOMPARE(bild->imgPfeil(i1).Rechteck().topLeft(), QPoint(130, 105));
        QCOMPARE(bild->imgPfeil(i2).Rechteck().topLeft(), QPoint(400, 340));
        QCOMPARE(s.wert(QStringLiteral("select \"Notiz\" || \"Symbol\" from \"Alarmdefs\" where \"Ident\" = 7001")).toString(),
                 QStringLiteral("psqlStandard\\PfeilRot.gif"));
        // Each write that went through is a step of its own, taken back in turn
        // (on the worker: each lands when its answer comes).
        QCOMPARE(a.mVerlauf->Stapel()->count(), schritte + 3);
        a.mVerlauf->Zuruecknehmen();
        QTRY_COMPARE_WITH_TIMEOUT(lage(7001), QStringLiteral("130,100"), 30000);
        a.mVerlauf->Zuruecknehmen();
        QTRY_COMPARE_WITH_TIMEOUT(lage(7002), QStringLiteral("400,300"), 30000);
        a.mVerlauf->Zuruecknehmen();
        QTRY_COMPARE_WITH_TIMEOUT(lage(7001), QStringLiteral("100,100"), 30000);
    }

    void pasteGoesOnWhileAServerRowIsLocked() {
        // A table of psql's own layout; psql, a process of its own, holds the row.
        QVERIFY(PsqlTabelle());
        Server s(m_datenbank);
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        frmAlarmAuswahl* f = a.mgobjAuswahl()->Fenster();
        AlarmdefsModell* m = f->dbAlarme;
        QTRY_COMPARE(m->rowCount(), 40);
        int zeile = -1;
        QTRY_VERIFY([&] {
            for (int r = 0; r < m->rowCount() && zeile < 0; ++r)
                if (m->index(r, AlarmFeld::Ident).data().toString() == QLatin1String("5003"))
                    zeile = r;
            return zeile >= 0;
        }());
        auto x = [&s] { return s.wert(QStringLiteral("select \"X\" from \"Alarmdefs\" where \"Ident\" = 5003")).toString(); };
        QCOMPARE(x(), QStringLiteral("60"));
        const int schritte = a.mVerlauf->Stapel()->count();
        QProcess anderer;
        QVERIFY(ZeileHalten(anderer, s, 5003));
        // A zero timer: it runs whenever the window's loop does.
        int runden = 0;
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] { ++runden; });
        probe.start(0);
        f->TDBAlarme->setCurrentIndex(m->index(zeile, AlarmFeld::X));
        f->BlockEinfuegen(QStringLiteral("321\n"));
        // The paste waits for the lock on the worker; the window goes on and is told when it is given up.
        QVERIFY(dialoge.meldungen.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!dialoge.meldungen.isEmpty(), 15000);
        probe.stop();
        QVERIFY2(dialoge.meldungen.first().contains(QStringLiteral("gesperrt")), qPrintable(dialoge.meldungen.first()));
        QVERIFY2(runden >= 100, qPrintable(QString::number(runden)));
        QCOMPARE(x(), QStringLiteral("60"));
        QCOMPARE(a.mVerlauf->Stapel()->count(), schritte);
        QVERIFY(ZeileFreigeben(anderer, s));
        // Free again: written, one step, taken back.
        f->BlockEinfuegen(QStringLiteral("321\n"));
        QTRY_COMPARE_WITH_TIMEOUT(x(), QStringLiteral("321"), 10000);
        QTRY_COMPARE(a.mVerlauf->Stapel()->count(), schritte + 1);
        QTRY_COMPARE(m->index(zeile, AlarmFeld::X).data().toString(), QStringLiteral("321"));
        a.mVerlauf->Zuruecknehmen();
        QTRY_COMPARE_WITH_TIMEOUT(x(), QStringLiteral("60"), 10000);
    }

    void stoppedServerComesBackIntoTheWindow_data() {
        QTest::addColumn<bool>("psqlTabelle");
        QTest::newRow("demo") << false;
        QTest::newRow("psql") << true;
    }
    void stoppedServerComesBackIntoTheWindow() {
        QFETCH(bool, psqlTabelle);
        if (psqlTabelle)
            QVERIFY(PsqlTabelle());
        // The window of a user: the grid, a picked alarm and its arrow.
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        frmAlarmAuswahl* f = a.mgobjAuswahl()->Fenster();
        QVERIFY(f->dbAlarme);
        Server s(m_datenbank);
        const int zeilen = s.wert(QStringLiteral("select count(*) from \"Alarmdefs\"")).toInt();
        QTRY_COMPARE(f->dbAlarme->rowCount(), zeilen);
        const QString ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\" where \"X\" is not null")).toString();
        const QString anderer = s.wert(QStringLiteral("select max(\"Ident\") from \"Alarmdefs\"")).toString();
        QVERIFY(f->AlarmZeigen(ident));
        frmPicture* bild = a.BildfensterFallsDa();
        QVERIFY(bild && bild->PfeilAnzahl() == 2);
        const QList<pid_t> pids = ServerProzesse(s);
        QVERIFY(!pids.isEmpty());
        Anhalter anhalter{pids};
        QVERIFY(anhalter.Anhalten());
        QTRY_VERIFY_WITH_TIMEOUT(a.StatusTextLesen(1).contains(QStringLiteral("antwortet nicht")), 15000);
        // Meanwhile another program changes a row (psql waits for the server too)
        // and the user drags the arrow.
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), m_datenbank,
                                            QStringLiteral("-c"),
                                            QStringLiteral("update \"Alarmdefs\" set \"Priority\" = 4711 where \"Ident\" = %1").arg(anderer)});
        const QPoint p = bild->imgPfeil(1).Rechteck().center();
        QTest::mousePress(bild->Formbox, Qt::LeftButton, {}, p);
        QTest::mouseMove(bild->Formbox, p + QPoint(25, 0));
        QTest::mouseRelease(bild->Formbox, Qt::LeftButton, {}, p + QPoint(25, 0));
        QTest::qWait(500);
        for (pid_t p : anhalter.pids)
            ::kill(p, SIGCONT);
        QVERIFY(psql.waitForFinished(30000));
        QCOMPARE(psql.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(a.mgobjAuswahl()->Server()->Verbunden(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!bild->Steuerung()->Schreibt(), 15000);
        // The arrow shows what the row holds, written whole or not at all.
        const QPoint gezeigt = bild->imgPfeil(1).Rechteck().topLeft();
        QCOMPARE(s.wert(QStringLiteral("select \"X\" || '/' || \"Y\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toString(),
                 QStringLiteral("%1/%2").arg(gezeigt.x()).arg(gezeigt.y()));
        // The grid is back and shows the other program's change, told while the server was away.
        auto zeileVon = [f](const QString& nummer) {
            for (int r = 0; r < f->dbAlarme->rowCount(); ++r)
                if (f->dbAlarme->index(r, AlarmFeld::Ident).data().toString() == nummer)
                    return r;
            return -1;
        };
        QTRY_VERIFY(zeileVon(anderer) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(f->dbAlarme->index(zeileVon(anderer), kPriority).data().toInt(), 4711, 10000);
        QCOMPARE(f->dbAlarme->rowCount(), zeilen);
    }

    // The server is restarted (its postmaster stopped and started again) while
    // the window stands open: the grid keeps its model and gets its rows again
    // through its data service, which opens the new connection on its own
    // worker; the window opens none. A drag meanwhile is written whole or not.
    void restartedServerComesBackWithoutTheWindowOpening_data() { stoppedServerComesBackIntoTheWindow_data(); }
    void restartedServerComesBackWithoutTheWindowOpening() {
        QFETCH(bool, psqlTabelle);
        if (psqlTabelle)
            QVERIFY(PsqlTabelle());
        SkriptDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        frmAlarmAuswahl* f = a.mgobjAuswahl()->Fenster();
        QVERIFY(f->dbAlarme);
        QString ordner, ident, anderer;
        int zeilen = 0;
        {
            Server s(m_datenbank);
            zeilen = s.wert(QStringLiteral("select count(*) from \"Alarmdefs\"")).toInt();
            ordner = s.wert(QStringLiteral("show data_directory")).toString();
            ident = s.wert(QStringLiteral("select min(\"Ident\") from \"Alarmdefs\" where \"X\" is not null")).toString();
            anderer = s.wert(QStringLiteral("select max(\"Ident\") from \"Alarmdefs\"")).toString();
        }
        QTRY_COMPARE(f->dbAlarme->rowCount(), zeilen);
        QVERIFY(f->AlarmZeigen(ident));
        frmPicture* bild = a.BildfensterFallsDa();
        QVERIFY(bild && bild->PfeilAnzahl() == 2);
        const QPointer<AlarmdefsModell> modell = f->dbAlarme;
        auto fensterVerbindungen = [] {
            QStringList n = QSqlDatabase::connectionNames().filter(QStringLiteral("tavero-auswahl"));
            n.sort();
            return n;
        };
        const QStringList vorher = fensterVerbindungen();
        QVERIFY(!vorher.isEmpty());
        // The cluster of the test script, restarted by pg_ctl as its owner: it
        // starts the server again with the options it was started with.
        QProcess neustart;
        Neustarten(neustart, ordner);
        QVERIFY(neustart.waitForStarted());
        // The user drags the arrow while the server goes down and comes up again.
        QTest::qWait(150);
        const QPoint p = bild->imgPfeil(1).Rechteck().center();
        QTest::mousePress(bild->Formbox, Qt::LeftButton, {}, p);
        QTest::mouseMove(bild->Formbox, p + QPoint(25, 0));
        QTest::mouseRelease(bild->Formbox, Qt::LeftButton, {}, p + QPoint(25, 0));
        QTRY_VERIFY_WITH_TIMEOUT(neustart.state() == QProcess::NotRunning, 60000);
        QVERIFY2(neustart.exitCode() == 0, (neustart.readAllStandardOutput() + neustart.readAllStandardError()).constData());
        QTRY_VERIFY_WITH_TIMEOUT(a.mgobjAuswahl()->Server()->Verbunden(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!bild->Steuerung()->Schreibt(), 15000);
        Server s(m_datenbank);
        const QPoint gezeigt = bild->imgPfeil(1).Rechteck().topLeft();
        QCOMPARE(s.wert(QStringLiteral("select \"X\" || '/' || \"Y\" from \"Alarmdefs\" where \"Ident\" = %1").arg(ident)).toString(),
                 QStringLiteral("%1/%2").arg(gezeigt.x()).arg(gezeigt.y()));
        // Another program changes a row: the grid reads it through its service's new connection.
        QVERIFY(s.ausfuehren(QStringLiteral("update \"Alarmdefs\" set \"Priority\" = 4712 where \"Ident\" = %1").arg(anderer)));
        auto zeileVon = [f](const QString& nummer) {
            for (int r = 0; r < f->dbAlarme->rowCount(); ++r)
                if (f->dbAlarme->index(r, AlarmFeld::Ident).data().toString() == nummer)
                    return r;
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(zeileVon(anderer) >= 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(f->dbAlarme->index(zeileVon(anderer), kPriority).data().toInt(), 4712, 10000);
        QCOMPARE(f->dbAlarme->rowCount(), zeilen);
        // The same grid, and no connection opened on the window's thread.
        QVERIFY(modell && f->dbAlarme == modell);
        QCOMPARE(fensterVerbindungen(), vorher);
        // A cell edit after the restart goes through the service's new connection.
        const QModelIndex zelle = f->dbAlarme->index(zeileVon(anderer), kPriority);
        QVERIFY(f->dbAlarme->setData(zelle, 4713));
        QTRY_COMPARE_WITH_TIMEOUT(s.wert(QStringLiteral("select \"Priority\" from \"Alarmdefs\" where \"Ident\" = %1").arg(anderer)).toInt(), 4713, 10000);
    }

    // The long jobs on a server database, over rows psql added beside the
    // demo's: cancelled by the status bar's button or by Esc, the export leaves
    // no file, the check report shows nothing, and the import writes nothing,
    // neither while it compares the file nor once it writes (as psql sees).
    void longJobsOnAServerAreCancelledWithoutATrace_data() {
        QTest::addColumn<QString>("auftrag");
        QTest::addColumn<bool>("esc");
        QTest::newRow("export, Esc") << "export" << true;
        QTest::newRow("check report, button") << "bericht" << false;
        QTest::newRow("import plan, button") << "plan" << false;
        QTest::newRow("import write, button") << "schreiben" << false;
        QTest::newRow("import write, Esc") << "schreiben" << true;
    }
    void longJobsOnAServerAreCancelledWithoutATrace() {
        QFETCH(QString, auftrag);
        QFETCH(bool, esc);
        Server s(m_datenbank);
        const QString form = s.wert(QStringLiteral("select min(\"Form\") from \"Alarmdefs\"")).toString();
        QVERIFY(s.ausfuehren(QStringLiteral("insert into \"Alarmdefs\" (\"Ident\", \"Form\", \"Symbol\", \"X\", \"Y\", "
                                            "\"Alarmtext\") select 200000 + i, '%1', 'Standard\\PfeilRot.gif', i % 1000, "
                                            "i % 700, 'Meldung ' || i from generate_series(1, 40000) i")
                                 .arg(form)));
        const QString stand = QStringLiteral("select sum(\"X\") || '/' || count(\"X\") || '/' || count(*) from \"Alarmdefs\"");
        const QString vorher = s.wert(stand).toString();
        // The file to import comes from psql: every position moved by one.
        const QString csv = m_dir->filePath(QStringLiteral("import.csv"));
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), m_datenbank,
                                            QStringLiteral("-c"),
                                            QStringLiteral("\\copy (select \"Ident\", \"Form\", \"Symbol\", \"X\" + 1 as \"X\", "
                                                           "\"Y\", \"Alarmtext\" from \"Alarmdefs\" where \"X\" is not null "
                                                           "and \"Y\" is not null) to '%1' with (format csv, header, "
                                                           "delimiter ';')")
                                                .arg(csv)});
        QVERIFY(psql.waitForFinished(60000) && psql.exitCode() == 0);

        AntwortDialoge dialoge;
        frmMain a;
        QVERIFY(UeberVerweisLaden(a));
        QVERIFY(a.mgobjAuswahl()->HatFenster());
        a.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&a));
        auto abbrechen = [&a, esc] {
            if (esc) {
                QTest::keyClick(&a, Qt::Key_Escape);
                return;
            }
            auto* knopf = a.statusBar()->findChild<QPushButton*>(QStringLiteral("Auftragabbrechen"));
            QVERIFY(knopf);
            knopf->click();
        };
        const QStringList dateien = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        const QString aus = m_dir->filePath(QStringLiteral("alarme.xlsx"));
        if (auftrag == QLatin1String("export")) {
            dialoge.dateiAntworten << aus;
            a.mnuExportieren->trigger();
            QCOMPARE(Hintergrundauftrag::Laufende(), 1);
            abbrechen();
            // a cancelled export ends when its worker has removed the part written (slow under the sanitizers)
            QTRY_COMPARE_WITH_TIMEOUT(Hintergrundauftrag::Laufende(), 0, 60000);
            QVERIFY2(a.StatusTextLesen(1).startsWith(QStringLiteral("Export abgebrochen")), qPrintable(a.StatusTextLesen(1)));
        } else if (auftrag == QLatin1String("bericht")) {
            a.mnuPruefbericht->trigger();
            auto* bericht = a.findChild<QTreeWidget*>(QStringLiteral("lvwBericht"));
            QVERIFY(bericht);
            QCOMPARE(Hintergrundauftrag::Laufende(), 1);
            abbrechen();
            QTRY_COMPARE(Hintergrundauftrag::Laufende(), 0);
            QCOMPARE(bericht->topLevelItemCount(), 0);
            QCOMPARE(bericht->parentWidget()->findChild<QLabel*>()->text(), QStringLiteral("Prüfung abgebrochen."));
        } else {
            dialoge.dateiAntworten << csv;
            if (auftrag == QLatin1String("schreiben")) {
                dialoge.wahlAntworten << 0;
                // cancelled once it has written a part of the rows in its transaction
                dialoge.danach = [&] {
                    QTimer::singleShot(300, &a, [&] {
                        QCOMPARE(Hintergrundauftrag::Laufende(), 1);
                        abbrechen();
                    });
                };
            }
            a.mnuImportieren->trigger();
            if (auftrag == QLatin1String("plan"))
                abbrechen();
            else
                QTRY_COMPARE_WITH_TIMEOUT(dialoge.wahlTexte.size(), 1, 60000);
            QTRY_COMPARE_WITH_TIMEOUT(Hintergrundauftrag::Laufende(), 0, 60000);
            QCOMPARE(dialoge.wahlTexte.size(), auftrag == QLatin1String("plan") ? 0 : 1);
            QCOMPARE(a.StatusTextLesen(1), QStringLiteral("Import abgebrochen; nichts wurde geschrieben."));
            QCOMPARE(a.mVerlauf->Stapel()->count(), 0);
        }
        QCOMPARE(s.wert(stand).toString(), vorher);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), dateien);
        QVERIFY(dialoge.meldungen.isEmpty());
        // Nothing of the server's transaction is left open.
        QTRY_COMPARE(s.wert(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                           "and state like 'idle in transaction%'")).toInt(), 0);
    }

    // An arrow write on tables psql made: one of text columns only (char(n)
    // among them), one with kinds the write does not read itself (numeric,
    // date, bigint). Either way the row holds what was written, the write gives
    // back the row as the driver reads it, and its undo values put the row back
    // as psql saw it before; a number with two rows is written on the one read.
    void arrowWritesOnPsqlTablesGiveWhatTheDriverReads_data() {
        QTest::addColumn<QString>("spalten");
        QTest::addColumn<QStringList>("idents");
        QTest::newRow("text and char(n)") << "\"Min\" char(6), \"Max\" text, \"Sensor1\" integer, \"Fault\" smallint"
                                          << QStringList{"3", "7"};
        // a record shows a date or a numeric otherwise than the server spells it:
        // two rows of one number cannot be told apart by all their values there
        QTest::newRow("numeric, date, bigint") << "\"Min\" numeric(8,2), \"Max\" date, \"Sensor1\" bigint, \"Fault\" integer"
                                               << QStringList{"3"};
    }
    void arrowWritesOnPsqlTablesGiveWhatTheDriverReads() {
        QFETCH(QString, spalten);
        QFETCH(QStringList, idents);
        Server s(m_datenbank);
        QVERIFY(s.ausfuehren(QStringLiteral("drop table \"Alarmdefs\" cascade")));
        QVERIFY(s.ausfuehren(QStringLiteral(
            "create table \"Alarmdefs\" (\"X\" integer, \"Symbol\" varchar(100), %1, \"Ident\" integer, \"Form\" text, "
            "\"Y\" integer, \"Alarmtext\" text, \"Type\" integer, \"Acknowledge\" integer, \"VarName\" text, "
            "\"BitNo\" integer, \"Priority\" integer, \"Group\" integer, \"Helpindex\" integer, \"Sensor2\" integer)")
                                 .arg(spalten)));
        QVERIFY(s.ausfuehren(QStringLiteral(
            "insert into \"Alarmdefs\" (\"Ident\", \"Form\", \"Symbol\", \"X\", \"Y\", \"Alarmtext\", \"Min\", \"Max\", "
            "\"Sensor1\", \"Fault\") select i, 'Kessel', 'Standard\\Pfeil.gif', i, null, 'Meldung ' || i, '1', "
            "('2026-01-0' || (i % 9 + 1))::date, 5000000000 / 1000 * i, i % 2 from generate_series(1, 30) i")));
        // the number 7 twice: another row of it, of other values
        QVERIFY(s.ausfuehren(QStringLiteral("insert into \"Alarmdefs\" (\"Ident\", \"Form\", \"X\", \"Alarmtext\") "
                                            "values (7, 'Kessel', 70, 'Zweite Sieben')")));
        const QString zeile = QStringLiteral("select \"X\" || '/' || coalesce(\"Y\"::text, '-') || '/' || \"Min\" || '/' || "
                                             "\"Max\" from \"Alarmdefs\" where \"Ident\" = %1 and \"X\" < 70 or \"X\" > 100 "
                                             "and \"Ident\" = %1");
        const auto liste = AlarmdefsZugriff::AlarmListeLesen(m_uri, QStringLiteral("Kessel"));
        QVERIFY(liste && liste->size() == 31);
        AlarmAuswahl a;
        a.setAlarmDatenbank(m_uri);
        QVERIFY(a.Server() && a.Server()->Verbinden());
        for (const QString& ident : idents) {
            AlarmRecord gelesen;
            for (const AlarmRecord& r : *liste)
                if (r.at(AlarmFeld::Ident) == ident && r.at(AlarmFeld::X) != QLatin1String("70"))
                    gelesen = r;
            const QString vorher = s.wert(zeile.arg(ident)).toString();
            Schreibauftrag auftrag;
            auftrag.ident = ident;
            auftrag.spalten = {AlarmFeld::X, AlarmFeld::Y};
            auftrag.werte = {101, 202};
            auftrag.gelesen = gelesen;
            const Schreibergebnis e = a.ZeileSchreiben(auftrag, {});
            QVERIFY2(e.geschrieben(), qPrintable(e.text));
            QCOMPARE(e.gleicheNummern, ident == QLatin1String("7") ? 2 : 1);
            // the row as the driver reads it now
            AlarmRecord jetzt;
            const auto neuGelesen = AlarmdefsZugriff::AlarmListeLesen(m_uri, QStringLiteral("Kessel"));
            QVERIFY(neuGelesen);
            for (const AlarmRecord& r : *neuGelesen)
                if (r.at(AlarmFeld::Ident) == ident && r.at(AlarmFeld::X) == QLatin1String("101"))
                    jetzt = r;
            QCOMPARE(e.zeile, jetzt);
            QCOMPARE(s.wert(QStringLiteral("select count(*) from \"Alarmdefs\" where \"X\" = 70")).toInt(), 1);
            QCOMPARE(e.vorher.value(1).isNull(), true);  // Y was NULL and goes back as NULL
            Schreibauftrag zurueck;
            zurueck.ident = ident;
            zurueck.spalten = e.spalten;
            zurueck.werte = e.vorher;
            zurueck.gelesen = e.zeile;
            zurueck.wiederherstellen = true;
            const Schreibergebnis u = a.ZeileSchreiben(zurueck, {});
            QVERIFY2(u.geschrieben(), qPrintable(u.text));
            QCOMPARE(s.wert(zeile.arg(ident)).toString(), vorher);
            QCOMPARE(u.zeile, gelesen);
        }
    }

    void badServersAreToldInGerman() {
        QFETCH(QString, fall);
        QFETCH(QString, erwartet);
        QString uri = m_uri;
        std::optional<StummerServer> stumm;
        const QByteArray passwort = qgetenv("PGPASSWORD");
        Server s(m_datenbank);
        if (fall == QLatin1String("adresse"))
            uri = QStringLiteral("postgresql://");
        else if (fall == QLatin1String("passwort"))
            uri = QStringLiteral("postgresql://%1:geheim@%2/%3").arg(qEnvironmentVariable("PGUSER"), qEnvironmentVariable("PGHOST"), m_datenbank);
        else if (fall == QLatin1String("stumm")) {
            stumm.emplace();
            uri = QStringLiteral("postgresql://x@127.0.0.1:%1/db").arg(stumm->Port());
        } else if (fall == QLatin1String("falsch"))
            qputenv("PGPASSWORD", "falsch");
        else if (fall == QLatin1String("tabelle"))
            QVERIFY(s.ausfuehren(QStringLiteral("drop table \"Alarmdefs\"")));
        else
            QVERIFY(s.ausfuehren(QStringLiteral("alter table \"Alarmdefs\" drop column \"X\"")));
        QElapsedTimer uhr;
        uhr.start();
        QString text;
        try {
            if (!AlarmdefsZugriff::AlarmListeLesen(uri, QStringLiteral("Uebersicht")))
                text = QStringLiteral("<leer>");
        } catch (const AlarmdefsFehler& f) {
            text = f.Text();
        }
        qputenv("PGPASSWORD", passwort);
        QVERIFY2(text.contains(erwartet), qPrintable(text));
        QVERIFY(uhr.elapsed() < 15000);  // a server that does not answer is given up, not waited for
        // The window says the same and stays usable; nothing is written.
        SkriptDialoge dialoge;
        frmMain w;
        w.Laden(uri);
        if (fall == QLatin1String("falsch"))
            return;  // the password was right again for the window
        QTRY_VERIFY_WITH_TIMEOUT(!dialoge.meldungen.isEmpty(), 15000);
        QVERIFY2(dialoge.meldungen.join(QLatin1Char('\n')).contains(erwartet) ||
                     dialoge.meldungen.join(QLatin1Char('\n')).contains(QStringLiteral("nicht")),
                 qPrintable(dialoge.meldungen.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstServer)
#include "tst_server.moc"
