// SPDX-License-Identifier: MIT
#include "cli_signals.h"

#include "mapped_region.h"
#include "unfinished_files.h"

#include <csignal>
#include <unistd.h>

namespace {

// Only async-signal-safe calls: unlink (inside RemoveUnfinishedFiles) and _exit.
extern "C" void EndOnSignal(int nSignal) {
    RemoveUnfinishedFiles();
    ::_exit(128 + nSignal);
}

} // namespace

void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    // a second signal waits until the first has ended the process
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, nSignal);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(nSignal, &action, nullptr);
    HandleBusErrors("unquelm-cli: bus error: a mapped file can no longer be read\n");
}
