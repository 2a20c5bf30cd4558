// bcrypt at cost 12: ours against libxcrypt's crypt_rn, same password and salt,
// in the same run. Prints the ratio of the fastest runs (ours / libxcrypt) in
// CPU time, which other work on a shared machine disturbs far less than wall time.
// Where the processor runs a faster round code than the portable one, the
// portable code's ratio follows, for the processors that only have that.
#include "security/BCrypt.h"
#include "security/EksBlowfish.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

// libxcrypt's crypt_rn. Its <crypt.h> is hidden behind minizip's crypt.h on the
// include path, so the one function is declared here; its work area is a
// struct crypt_data, 32768 bytes.
extern "C" char* crypt_rn(const char* aPhrase, const char* aSetting, void* aData, int aSize);

namespace {

const char kPassword[] = "correct horse battery staple";
const char kSalt[] = "abcdefghijklmnopqrstuu";
const char kSetting[] = "$2y$12$abcdefghijklmnopqrstuu";

void BM_Ours(benchmark::State& aState)
{
    const QString password = QString::fromLatin1(kPassword);
    const QString salt = QString::fromLatin1(kSalt);
    for (auto _ : aState)
        benchmark::DoNotOptimize(qv::TBCrypt::HashWithSalt(password, 12, salt));
}

void BM_Libxcrypt(benchmark::State& aState)
{
    std::vector<char> data(32768);
    for (auto _ : aState)
        benchmark::DoNotOptimize(crypt_rn(kPassword, kSetting, data.data(), int(data.size())));
}

// The digest alone with the portable round code, which processors without
// the faster one run: HashWithSalt uses the fastest code this one has.
void BM_OursPortable(benchmark::State& aState)
{
    const QByteArray key(kPassword);
    qv::TEksBlowfish::TSalt salt{};
    for (auto _ : aState)
        benchmark::DoNotOptimize(qv::TEksBlowfish::Digest(qv::TEksBlowfish::TRoundCode::Portable, key, 12, salt));
}

bool portableIsNotTheDefault()
{
    return qv::TEksBlowfish::AvailableRoundCodes().front() != qv::TEksBlowfish::TRoundCode::Portable;
}

// Alternating rounds, so a change in the machine's load hits all alike.
void registerAlternating(int aRounds)
{
    for (int i = 0; i < aRounds; ++i) {
        benchmark::RegisterBenchmark("bcrypt_cost12/ours", BM_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("bcrypt_cost12/libxcrypt", BM_Libxcrypt)->Unit(benchmark::kMillisecond)->Iterations(3);
        if (portableIsNotTheDefault())
            benchmark::RegisterBenchmark("bcrypt_cost12/ours_portable", BM_OursPortable)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    }
}

// Keeps the fastest repetition of each benchmark: other work on the machine
// only ever slows a run down. Both are single-threaded, so CPU time is work.
class FastestRunReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& aRuns) override
    {
        for (const Run& run : aRuns) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            auto [it, inserted] = FFastest.try_emplace(name, std::numeric_limits<double>::max());
            it->second = std::min(it->second, run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(aRuns);
    }
    double fastest(const std::string& aName) const
    {
        const auto it = FFastest.find(aName);
        return it == FFastest.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> FFastest;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The two must agree, or the comparison means nothing.
    std::vector<char> data(32768);
    const char* theirs = crypt_rn(kPassword, kSetting, data.data(), int(data.size()));
    const QString ours = qv::TBCrypt::HashWithSalt(QString::fromLatin1(kPassword), 12, QString::fromLatin1(kSalt));
    if (!theirs || ours != QLatin1String(theirs)) {
        std::fprintf(stderr, "bench_bcrypt: hashes differ\n");
        return 1;
    }
    registerAlternating(5);
    FastestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double oursTime = reporter.fastest("bcrypt_cost12/ours");
    const double theirTime = reporter.fastest("bcrypt_cost12/libxcrypt");
    if (oursTime > 0 && theirTime > 0) {
        std::fflush(stderr);
        std::printf("\nbcrypt cost 12, ours / libxcrypt crypt_rn (fastest CPU time): %.3f\n", oursTime / theirTime);
        const double portableTime = reporter.fastest("bcrypt_cost12/ours_portable");
        if (portableTime > 0)
            std::printf("bcrypt cost 12, ours with the portable round code / libxcrypt crypt_rn: %.3f\n",
                        portableTime / theirTime);
    }
    return 0;
}
