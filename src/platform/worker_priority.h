// SPDX-License-Identifier: MIT
// Worker threads: how many processors they may run on, and their priority. Worker threads of a run
// (decrypting chunks, inflating entries) run a little below the thread that serves the window, so that
// when every core is busy the window is still served first.
#pragma once

// The processors the calling thread may run on (its CPU affinity, as nproc counts them); at least 1.
// A process confined to some processors (taskset, a container's cpuset) starts no more workers than it
// can run at once.
unsigned UsableProcessorCount();

// Lowers the calling thread's priority by a few steps; nothing happens where the system refuses.
void LowerWorkerPriority();
