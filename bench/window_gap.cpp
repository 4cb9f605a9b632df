// SPDX-License-Identifier: MIT
// How long a run leaves the window unserved: extracts CARRIER into a fresh folder through Execute, as
// the wizard's Next does, with a pump that notes the time of every call, and prints the longest gap
// between two pumps, the 99th percentile and the number of pumps. The window must never wait more than
// 100 ms (bench/compare.sh runs it on a 500 MiB DES file).
//   window_gap CARRIER PASSWORD-FILE OUTPUT-FOLDER
#include "quelm_project.h"
#include "window_port.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

class CSilentWindow : public CWindowPort {
public:
    void PostMessage(unsigned, intptr_t, intptr_t) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_gap CARRIER PASSWORD-FILE OUTPUT-FOLDER\n");
        return 2;
    }
    std::string strPassword;
    std::ifstream passwordFile(argv[2]);
    std::getline(passwordFile, strPassword);

    using CClock = std::chrono::steady_clock;
    std::vector<CClock::time_point> pumps;
    pumps.reserve(1 << 16);
    CMessagePumpGuard pump([&] { pumps.push_back(CClock::now()); });
    CSilentWindow window;
    CQuelmProject project;
    project.m_strSourcePath = argv[1];
    project.m_strTargetPath = std::string(argv[3]) + "/";
    project.m_strPassword = strPassword;
    const auto start = CClock::now();
    pumps.push_back(start);
    const int nResult = project.Execute(&window);
    pumps.push_back(CClock::now());

    std::vector<double> gaps;
    for (size_t i = 1; i < pumps.size(); ++i)
        gaps.push_back(std::chrono::duration<double, std::milli>(pumps[i] - pumps[i - 1]).count());
    std::sort(gaps.begin(), gaps.end());
    const double dLongest = gaps.back();
    const double dP99 = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
    std::printf("result %d, %zu pumps, longest gap %.1f ms, p99 %.1f ms, run %.2f s\n", nResult, pumps.size(), dLongest,
                dP99, std::chrono::duration<double>(pumps.back() - start).count());
    return nResult == 1 ? 0 : 1;
}
