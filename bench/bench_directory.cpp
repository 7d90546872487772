// One directory pass over 10,000 users against a real slapd, beside ldapsearch fetching
// the same entries and attributes in pages of 1,000 from the same server. Both are
// timed by the wall clock (the server's work is in both) and by CPU time of the client
// (this process for the pass, the child for ldapsearch); the ratio is printed at the end.
// Also the memory the user table of 10,000 users holds.
#include "SlapdServer.h"
#include "hosts/TADInfoThread.h"
#include "hosts/TDirectoryUserTable.h"
#include "platform/LdapDirectory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

using testsupport::SlapdServer;

// BM_DirectoryPass treats a table of any other size as a failed pass.
constexpr int kUsers = 10000;

QString Users()
{
    // In each entry %1 is the user's index and %2 is that index modulo 50, so user 123 is in
    // Department 23, Group 23 and Room 23, and the 10,000 users fall into 50 departments and
    // groups.
    QString ldif;
    for (int i = 0; i < kUsers; ++i)
        ldif += SlapdServer::User(
            QStringLiteral("User %1").arg(i),
            QStringLiteral("userPrincipalName: user%1@corp.test\ngivenName: Given%1 Second\nsn: Surname%1\n"
                           "mail: user%1@corp.test\ndepartment: Department %2\ntitle: Engineer\n"
                           "telephoneNumber: +7 495 000-%1\notherTelephone: 1%1\notherTelephone: 2%1\n"
                           "memberOf: CN=Group %2,OU=Groups,DC=CORP,DC=TEST\nmemberOf: CN=Staff,OU=Groups,DC=CORP,DC=TEST\n"
                           "accountExpires: 9223372036854775807\npwdLastSet: 133540968300000000\n"
                           "lastLogon: 133540968300000000\nuserAccountControl: 512\nlogonCount: %1\n"
                           "objectGUID:: AAECAwQFBgcICQoLDA0ODw==\nobjectSid:: AQUAAAAAAAUVAAAA\n"
                           "physicalDeliveryOfficeName: Room %2")
                .arg(i)
                .arg(i % 50));
    return ldif;
}

SlapdServer &Server()
{
    // slapd is started and loaded on the first call only and never stopped from here. If it cannot
    // start, the error is printed and the process exits with 1 before any benchmark runs.
    static SlapdServer *server = [] {
        auto *s = new SlapdServer;
        if (!s->Start(Users())) {
            std::fprintf(stderr, "slapd: %s\n", qPrintable(s->Error()));
            std::exit(1);
        }
        return s;
    }();
    return *server;
}

// A simple bind as the server's admin, with Kerberos turned off.
platform::DirectoryLogin Login()
{
    platform::DirectoryLogin login;
    login.uri = Server().Uri();
    login.bindDn = SlapdServer::kAdminDn;
    login.password = SlapdServer::kAdminPassword;
    login.useKerberos = false;
    return login;
}

double ChildCpuSeconds()
{
    rusage usage{};
    // Only children that have ended and been waited for are counted, so the value read after
    // waitForFinished includes the ldapsearch just run.
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Each holds a sum over the iterations of one benchmark until its end divides it by the count,
// leaving a mean per iteration for main to compare.
double gPassWall = 0, gSearchWall = 0, gPassCpu = 0, gSearchCpu = 0;

void BM_DirectoryPass(benchmark::State &state)
{
    // Starting the server here keeps its startup and the loading of the LDIF out of every timed
    // iteration.
    Server();
    platform::LdapDirectory directory(Login());
    const platform::DirectoryQuery query = TADInfoThread::Query(SlapdServer::kSuffix);
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        // std::clock counts the CPU time of the whole process, all its threads included, which is
        // the client's side of the pass.
        const std::clock_t cpu = std::clock();
        TDirectoryUserTable table;
        const platform::DirectoryOutcome outcome = TADInfoThread::Pass(directory, query, table, {});
        // A failed pass or a wrong user count marks the benchmark as errored, but the iteration is
        // still timed and added to the sums.
        if (!outcome.ok() || table.Users()->size() != size_t(kUsers))
            state.SkipWithError(qPrintable(outcome.error));
        gPassCpu += double(std::clock() - cpu) / CLOCKS_PER_SEC;
        gPassWall += double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
    // With five iterations of 0.6, 0.7, 0.8, 0.7 and 0.7 s, the mean left in gPassWall is 0.7 s.
    gPassWall /= double(state.iterations());
    gPassCpu /= double(state.iterations());
    state.counters["client_cpu_s"] = gPassCpu;
}

void BM_Ldapsearch(benchmark::State &state)
{
    Server();
    // The directory is static, so the password file stays in place for ldapsearch across every
    // call of this benchmark.
    static QTemporaryDir dir;
    const QString passwordFile = dir.filePath(QStringLiteral("pw"));
    QFile file(passwordFile);
    file.open(QIODevice::WriteOnly);
    file.write(SlapdServer::kAdminPassword);
    file.close();
    // -x binds simply, -LLL prints plain LDIF, -y reads the password from the file, and -E
    // pr=1000/noprompt pages the results by 1,000 without stopping between pages. The same
    // attribute list as the pass is then appended, so both fetch the same data.
    QStringList args = {"-x", "-LLL", "-H", Server().Uri(), "-D", SlapdServer::kAdminDn, "-y", passwordFile,
                        "-b", SlapdServer::kSuffix, "-E", "pr=1000/noprompt", "(objectClass=user)"};
    args += TADInfoThread::Query(SlapdServer::kSuffix).attributes;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu = ChildCpuSeconds();
        QProcess p;
        // The output is thrown away, so writing it costs nothing measurable.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("/usr/bin/ldapsearch"), args);
        // The child gets up to 300,000 ms, five minutes; a timeout or a nonzero exit code marks
        // the benchmark as errored.
        if (!p.waitForFinished(300000) || p.exitCode() != 0)
            state.SkipWithError("ldapsearch failed");
        gSearchCpu += ChildCpuSeconds() - cpu;
        gSearchWall += double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
    gSearchWall /= double(state.iterations());
    gSearchCpu /= double(state.iterations());
    state.counters["client_cpu_s"] = gSearchCpu;
}

void BM_TableMemory(benchmark::State &state)
{
    Server();
    platform::LdapDirectory directory(Login());
    for (auto _ : state) {
        // uordblks is the heap in use by allocations, so the difference is what the filled table
        // still holds. With 52,428,800 bytes held, the counter reads 50.
        const size_t before = mallinfo2().uordblks;
        // The table is freed when the iteration ends, after the second reading.
        auto table = std::make_unique<TDirectoryUserTable>();
        TADInfoThread::Pass(directory, TADInfoThread::Query(SlapdServer::kSuffix), *table, {});
        const size_t after = mallinfo2().uordblks;
        state.counters["table_MB"] = double(after - before) / (1024.0 * 1024.0);
    }
}

BENCHMARK(BM_DirectoryPass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Ldapsearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratio is printed only when both benchmarks ran. A pass mean of 0.8 s against an
    // ldapsearch mean of 0.4 s prints a wall ratio of 2.00, and the CPU ratio shows 0.00 if
    // ldapsearch used no measurable CPU.
    if (gSearchWall > 0 && gPassWall > 0)
        std::printf("pass / ldapsearch: wall %.2f, client CPU %.2f\n", gPassWall / gSearchWall,
                    gSearchCpu > 0 ? gPassCpu / gSearchCpu : 0.0);
    benchmark::Shutdown();
    return 0;
}
