// What fetching a page's pictures over https costs the page process in
// processor time, against its goal: at most a third of one request's
// budget (kRequestCpuMs), so that what the page needs besides still fits.
//
// BM_Tls/pictures_256_on_a_closing_server: 256 pictures of 4 KB from one
// https server that closes each connection, in one batch as the page
// process fetches them; BM_Tls/pictures_on_64_servers: one picture from
// each of 64 https servers (ports of 127.0.0.1 stand in for servers).
// Each round starts as a new page process does: no session kept, and the
// trusted certificates (the system's bundle and the test's authority) read
// once, which the figure includes. The servers run on threads of this
// process, so the figure is the fetching thread's own processor time
// (names are addresses here: libcurl starts no thread to look them up).
//
// BM_Tls/reference_libcurl_reads_the_bundle_each_connection: the same
// connections made as libcurl makes them left to itself, reading the
// certificate bundle for each, as the batch did before: the processor time
// of one new connection then.
//
// Measured (8 cores shared, load average 30-40): the reference 26-44 ms
// a connection; 256 pictures on a closing server 269-393 ms (1.05-1.54 ms
// a connection, 210-240 of 256 resumed; goal 333 ms: met at load 30, over
// it at 35-40), one picture on each of 64 servers 99-147 ms (1.5-2.3 ms a
// connection, each a full handshake), the bundle read once in each.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "lobby/webpage/PageChannel.h"
#include "platform/inet/inet.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/TestSupport.h"

// Named apart: the benchmark's other file is compiled with this one.
namespace webpagestls {
namespace {

constexpr double kGoalCpuMs = pagechannel::kRequestCpuMs / 3.0;
constexpr char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The test's authority, and a bundle of the system's certificates with it
// at the end, so that reading it costs what reading the system's does.
struct Trust {
  Trust() {
    std::ifstream system(kSystemBundle);
    std::stringstream text;
    text << system.rdbuf();
    systemCertificates = static_cast<int>(orvtest::Occurrences(text.str(), "BEGIN CERTIFICATE"));
    orvtest::WriteFile(dir / "bundle.pem", text.str() + orvtest::ReadFile(ca.caFile()));
  }
  std::string bundle() const { return dir / "bundle.pem"; }

  orvtest::TestCertificateAuthority ca;
  orvtest::TempDir dir;
  int systemCertificates = 0;
};

Trust& TheTrust() {
  static Trust trust;
  return trust;
}

// Rounds' figures, reported as their mean and the worst round.
struct Figures {
  void Add(double roundCpuMs, int roundFetched, const orvtest::LocalHttpsServer& https) {
    ++rounds;
    cpuMs += roundCpuMs;
    worstCpuMs = std::max(worstCpuMs, roundCpuMs);
    connections += https.handshakes();
    resumed += https.resumed();
    fetched += roundFetched;
  }
  // `judged`: a page's fetch, which has a goal; else a reference.
  void Report(benchmark::State& state, int files, bool judged) const {
    const double n = rounds > 0 ? rounds : 1;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["worst_cpu_ms"] = worstCpuMs;
    if (judged) {
      state.counters["goal_cpu_ms"] = kGoalCpuMs;
      state.counters["within_goal"] = worstCpuMs <= kGoalCpuMs ? 1 : 0;
    }
    state.counters["cpu_per_connection_ms"] = connections > 0 ? cpuMs / connections : 0;
    state.counters["connections"] = connections / n;
    state.counters["resumed"] = resumed / n;
    state.counters["fetched"] = fetched / n;
    state.counters["files"] = files;
    state.counters["bundle_certificates"] = TheTrust().systemCertificates + 1;
  }

  int rounds = 0;
  double cpuMs = 0;
  double worstCpuMs = 0;
  double connections = 0;
  double resumed = 0;
  double fetched = 0;
};

// Each file of `servers` x `filesEach` in one batch, as a page process
// fetches a page's pictures.
void FetchPictures(benchmark::State& state, int servers, int filesEach) {
  Trust& trust = TheTrust();
  const std::string picture(4096, 'p');
  Figures figures;
  for (auto _ : state) {
    state.PauseTiming();
    orvtest::LocalHttpsServer https(trust.ca, servers, true);
    for (int i = 0; i < filesEach; ++i) https.Set("/p" + std::to_string(i) + ".png", picture);
    platform::InternetSettings settings;
    settings.connectTimeoutMs = 10000;
    settings.receiveTimeoutMs = 10000;
    state.ResumeTiming();
    const double start = ThreadCpuMs();
    platform::TrustInternetCertificates(trust.bundle());
    platform::InternetBatch batch(settings);
    for (int s = 0; s < servers; ++s) {
      for (int i = 0; i < filesEach; ++i) batch.Add(https.Url("/p" + std::to_string(i) + ".png", s), 1 << 20);
    }
    batch.Run(15000);
    const double cpuMs = ThreadCpuMs() - start;
    int fetched = 0;
    for (const platform::InternetBatch::Result& r : batch.Results()) fetched += r.error.empty() ? 1 : 0;
    state.PauseTiming();
    figures.Add(cpuMs, fetched, https);
    platform::TrustInternetCertificates("");
    state.ResumeTiming();
  }
  figures.Report(state, servers * filesEach, true);
}

void BM_Tls_Pictures256OnAClosingServer(benchmark::State& state) { FetchPictures(state, 1, 256); }
void BM_Tls_PicturesOn64Servers(benchmark::State& state) { FetchPictures(state, 64, 1); }

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// New connections one after another, libcurl reading the bundle for each.
void BM_Tls_ReferenceLibcurlReadsTheBundleEachConnection(benchmark::State& state) {
  Trust& trust = TheTrust();
  constexpr int kConnections = 16;
  Figures figures;
  for (auto _ : state) {
    state.PauseTiming();
    orvtest::LocalHttpsServer https(trust.ca, 1, true);
    https.Set("/p.png", std::string(4096, 'p'));
    const std::string url = https.Url("/p.png");
    state.ResumeTiming();
    const double start = ThreadCpuMs();
    int fetched = 0;
    for (int i = 0; i < kConnections; ++i) {
      CURL* easy = curl_easy_init();
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      curl_easy_setopt(easy, CURLOPT_CAINFO, trust.bundle().c_str());
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      fetched += curl_easy_perform(easy) == CURLE_OK ? 1 : 0;
      curl_easy_cleanup(easy);
    }
    const double cpuMs = ThreadCpuMs() - start;
    state.PauseTiming();
    figures.Add(cpuMs, fetched, https);
    state.ResumeTiming();
  }
  figures.Report(state, kConnections, false);
}

BENCHMARK(BM_Tls_Pictures256OnAClosingServer)
    ->Name("BM_Tls/pictures_256_on_a_closing_server")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Tls_PicturesOn64Servers)->Name("BM_Tls/pictures_on_64_servers")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tls_ReferenceLibcurlReadsTheBundleEachConnection)
    ->Name("BM_Tls/reference_libcurl_reads_the_bundle_each_connection")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace webpagestls
