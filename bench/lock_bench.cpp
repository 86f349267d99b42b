// RecursiveLock beside the standard library's mutexes and, on Windows, CRITICAL_SECTION and
// SRWLOCK, in the same run: an uncontended Lock+Unlock pair (and the floor under it, the
// contract's four locked operations alone), a re-entry by the owner, and the throughput of 2, 4
// and 8 threads taking turns on one lock. Every peer runs in a process that has started a
// thread (thread_started_first.cpp), as every host's process has.

#include <benchmark/benchmark.h>

#include "lock_peers.h"

namespace {

template <typename Lock>
void UncontendedPair(benchmark::State& state) {
  Lock lock;
  for (auto _ : state) {
    lock.Lock();
    lock.Unlock();
  }
  state.SetItemsProcessed(state.iterations());
}

// The owner locks again while it holds the lock; only for recursive locks.
template <typename Lock>
void RecursiveReentry(benchmark::State& state) {
  Lock lock;
  lock.Lock();
  for (auto _ : state) {
    lock.Lock();
    lock.Unlock();
  }
  lock.Unlock();
  state.SetItemsProcessed(state.iterations());
}

// Every thread of the case increments one shared counter under one shared lock.
template <typename Lock>
void ContendedIncrement(benchmark::State& state) {
  static Lock lock;
  static long counter = 0;
  for (auto _ : state) {
    lock.Lock();
    ++counter;
    lock.Unlock();
  }
  state.SetItemsProcessed(state.iterations());
}

#define PAIR(Lock) BENCHMARK_TEMPLATE(UncontendedPair, Lock);
PAIR(peer::RecursiveLock)
PAIR(peer::LockedOperationsAlone)
PAIR(peer::StdMutex)
PAIR(peer::StdRecursiveMutex)
FOR_EACH_SYSTEM_LOCK(PAIR)

#define REENTRY(Lock) BENCHMARK_TEMPLATE(RecursiveReentry, Lock);
REENTRY(peer::RecursiveLock)
REENTRY(peer::StdRecursiveMutex)
FOR_EACH_SYSTEM_RECURSIVE_LOCK(REENTRY)

#define CONTENDED(Lock)                                                                            \
  BENCHMARK_TEMPLATE(ContendedIncrement, Lock)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
CONTENDED(peer::RecursiveLock)
CONTENDED(peer::StdMutex)
CONTENDED(peer::StdRecursiveMutex)
FOR_EACH_SYSTEM_LOCK(CONTENDED)

}  // namespace

BENCHMARK_MAIN();
