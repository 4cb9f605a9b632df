// SPDX-License-Identifier: MIT
// Extraction speed and memory: a 1 GiB clear payload in 1 MiB chunks is extracted through Execute,
// next to `cp` of a file of the same size. Reports MB/s and the process's peak resident memory, which
// must stay within 64 MiB plus twice the chunk size.
//
// Needs about 3 GiB of free space in $TMPDIR (or /tmp). The carrier is written once and read once
// before timing, so that every run reads it from the page cache.
#include "message_box.h"
#include "output_file.h"
#include "payload_writer.h"
#include "quelm_project.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr size_t g_nChunkSize = size_t{1} << 20;
constexpr size_t g_nChunks = 1024; // 1 GiB of hidden data
constexpr uint64_t g_nPayloadBytes = uint64_t{g_nChunkSize} * g_nChunks;

class CBenchFiles {
public:
    CBenchFiles() {
        std::string strTemplate = TempFolder() + "/unquelm-bench-XXXXXX";
        if (::mkdtemp(strTemplate.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_strRoot = strTemplate;
        std::filesystem::create_directory(Target());
        WriteCarrier();
        // written back before timing, so the runs do not compete with the carrier's own writeback
        COutputFile carrier;
        if (carrier.OpenExisting(Carrier()))
            carrier.Sync();
        Warm(Carrier());
    }
    ~CBenchFiles() {
        std::error_code error;
        std::filesystem::remove_all(m_strRoot, error);
    }

    std::string Carrier() const { return m_strRoot + "/carrier.gif"; }
    std::string Target() const { return m_strRoot + "/out"; }
    std::string CopyPath() const { return m_strRoot + "/copy.bin"; }

private:
    // The image and a payload of one file in 1 MiB chunks, made by the tests' payload writer in a
    // child process, so that the gigabytes it holds in memory do not count in this process's peak.
    void WriteCarrier() {
        const pid_t nChild = ::fork();
        if (nChild == 0) {
            std::string strChunk(g_nChunkSize, '\0');
            for (size_t i = 0; i < strChunk.size(); ++i)
                strChunk[i] = static_cast<char>(i * 131 + 7);
            std::string strData;
            strData.reserve(g_nPayloadBytes);
            for (size_t i = 0; i < g_nChunks; ++i)
                strData += strChunk;
            CPayloadWriter writer(std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
            writer.SetChunkSizes({g_nChunkSize}).AddFile("payload.bin", std::move(strData));
            const std::string strPayload = writer.BuildPayload();
            std::ofstream out(Carrier(), std::ios::binary | std::ios::trunc);
            out << writer.Image() << strPayload;
            std::_Exit(out ? 0 : 1);
        }
        int nStatus = 0;
        if (nChild < 0 || ::waitpid(nChild, &nStatus, 0) != nChild || !WIFEXITED(nStatus) ||
            WEXITSTATUS(nStatus) != 0) {
            std::fprintf(stderr, "cannot write the carrier image in %s\n", m_strRoot.c_str());
            std::exit(1);
        }
    }

    static void Warm(const std::string& strPath) {
        std::ifstream in(strPath, std::ios::binary);
        std::unique_ptr<char[]> pBuffer(new char[g_nChunkSize]);
        while (in.read(pBuffer.get(), static_cast<std::streamsize>(g_nChunkSize)))
            ;
    }

    std::string m_strRoot;
};

CBenchFiles& Files() {
    static CBenchFiles files;
    return files;
}

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

void BM_ExtractClearPayload(benchmark::State& state) {
    CBenchFiles& files = Files();
    SetMessageBoxSink([](const std::string& strText, EMessageIcon, EMessageButtons) {
        std::fprintf(stderr, "%s\n", strText.c_str());
        return IDOK;
    });
    for (auto _ : state) {
        CQuelmProject project;
        project.m_strSourcePath = files.Carrier();
        project.m_strTargetPath = files.Target() + "/";
        if (project.Execute(nullptr) != 1) {
            state.SkipWithError("the run failed");
            break;
        }
        state.PauseTiming();
        std::filesystem::remove(files.Target() + "/payload.bin");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_nPayloadBytes));
    double nPeak = PeakResidentMiB();
    state.counters["peak_rss_MiB"] = nPeak;
    state.counters["budget_MiB"] = 64.0 + 2.0 * static_cast<double>(g_nChunkSize) / (1024.0 * 1024.0);
    if (nPeak > 64.0 + 2.0 * static_cast<double>(g_nChunkSize) / (1024.0 * 1024.0))
        state.SkipWithError("peak memory above 64 MiB plus twice the chunk size");
}

void BM_CpSameSize(benchmark::State& state) {
    CBenchFiles& files = Files();
    std::string strCommand = "cp '" + files.Carrier() + "' '" + files.CopyPath() + "'";
    for (auto _ : state) {
        if (std::system(strCommand.c_str()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
        state.PauseTiming();
        std::filesystem::remove(files.CopyPath());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_nPayloadBytes));
}

} // namespace

BENCHMARK(BM_ExtractClearPayload)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpSameSize)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
