// The replaced functions behind AudioThreadProbe.h. Each counts its call when the calling thread
// is probed, then does what the C library's or the C++ runtime's own function does (glibc's
// allocator entry points, or the next definition of the symbol).

#include "tests/support/probe/AudioThreadProbe.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/epoll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

// The allocator functions glibc exports under its own names. Calling them directly reaches the
// real heap without dlsym, which may itself allocate and would then re-enter the malloc being
// replaced.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace tessivox::test
{
namespace
{
using Kind = AudioThreadCounts::Kind;

// Counts the probes alive on this thread. With two nested probes it goes 1, 2, 1, 0, so the end of
// the inner one does not stop the outer one's counting. The constant initial value means no
// initialiser has to run when malloc reads it early in a thread's life.
thread_local int probeDepth = 0;
// Set while count() is at work on this thread, so that an allocation or lock made by the stack
// walk is not counted and cannot recurse.
thread_local bool recording = false;

// One total per kind, shared by all probed threads. The array is constant-initialised, so it is
// usable even by allocations made before other static objects are constructed.
std::array<std::atomic<std::uint64_t>, AudioThreadCounts::numKinds> counters {};

// One counted call with its stack. The frames sit in a fixed array because storing them must not
// allocate inside malloc.
struct Recorded
{
    const char* function = nullptr;
    void* frames[24] {};
    int depth = 0;
};

// Later calls still raise the counters but leave no stack.
constexpr int maxRecorded = 6;
std::array<Recorded, maxRecorded> recorded;
// A ticket counter rather than a fill level: it keeps rising past maxRecorded, so readers must
// clamp it.
std::atomic<int> numRecorded { 0 };

// Runs at the start of every replaced function, ahead of the real call, so a call that fails or
// returns at once is counted too. It must stay free of anything that allocates or locks outside
// the recording flag.
inline void count (Kind kind, const char* function) noexcept
{
    if (probeDepth == 0 || recording)
        return;

    recording = true;
    counters[(size_t) kind].fetch_add (1, std::memory_order_relaxed);

    // fetch_add returns the old value, so two threads never get the same slot between resets. The
    // first call gets 0 and the sixth 5; the seventh gets 6, which is not below maxRecorded, and
    // stores nothing.
    if (const int slot = numRecorded.fetch_add (1, std::memory_order_relaxed); slot < maxRecorded)
    {
        recorded[(size_t) slot].function = function;
        recorded[(size_t) slot].depth = backtrace (recorded[(size_t) slot].frames, 24);
    }

    recording = false;
}

// The next definition of a symbol (the C library's), looked up once.
template <typename Function>
Function next (std::atomic<void*>& cache, const char* name, const char* version = nullptr) noexcept
{
    // Threads that arrive here together may each do the lookup, but they store the same address,
    // so no lock is needed. A lock here would call back into the replaced functions.
    auto* f = cache.load (std::memory_order_acquire);

    if (f == nullptr)
    {
        // RTLD_NEXT starts the search behind the object this code is linked into, which skips the
        // replacement itself. A plain lookup by name would find the replacement again and recurse
        // without end.
        f = version != nullptr ? dlvsym (RTLD_NEXT, name, version) : dlsym (RTLD_NEXT, name);
        cache.store (f, std::memory_order_release);
    }

    return reinterpret_cast<Function> (f);
}

// Gives the enclosing function its own cache and a `real` pointer with the type the system header
// declares. The atomic is constant-initialised, so the static needs no initialisation guard at run
// time.
#define TESSIVOX_NEXT_VERSION(name, version) \
    static std::atomic<void*> cache { nullptr }; \
    const auto real = tessivox::test::next<decltype (&::name)> (cache, #name, version)

#define TESSIVOX_NEXT(name) TESSIVOX_NEXT_VERSION (name, nullptr)

// Shared by the unaligned operator new forms. It goes straight to glibc, not through the malloc
// below, so one new counts as one allocation and not two.
void* allocate (std::size_t size) noexcept
{
    count (Kind::allocation, "operator new");
    // operator new must return a distinct non-null pointer even for size 0, which malloc does not
    // promise, so 0 is raised to 1.
    return __libc_malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    count (Kind::allocation, "operator new (aligned)");
    // Keeps the alignment at pointer size or more: with 8-byte pointers a request for 4 becomes 8,
    // while 64 stays 64.
    const auto align = std::max ((std::size_t) alignment, sizeof (void*));
    return __libc_memalign (align, size == 0 ? 1 : size);
}

// Serves every operator delete, aligned or not, because all the blocks come from the same glibc
// heap.
void deallocate (void* p) noexcept
{
    // Deleting null releases nothing, so it is not counted.
    if (p != nullptr)
        count (Kind::release, "operator delete");

    __libc_free (p);
}
} // namespace

//==============================================================================
std::uint64_t AudioThreadCounts::waits() const noexcept
{
    // Adds up everything that can block. Allocation and release are left out because allocations()
    // reports them.
    return counts[lock] + counts[conditionWait] + counts[semaphoreWait] + counts[sleepOrYield] + counts[join] + counts[io];
}

std::string AudioThreadCounts::describe() const
{
    // Indexed by Kind, so the order must follow the enum; a kind added there needs a name here at
    // the same position.
    static const char* const names[] = { "allocation", "release", "lock", "condition wait", "semaphore wait",
                                         "sleep or yield", "join", "io" };
    std::string text;

    for (size_t k = 0; k < (size_t) numKinds; ++k)
        if (counts[k] != 0)
            text += (text.empty() ? "" : ", ") + std::string (names[k]) + " " + std::to_string (counts[k]);

    return text.empty() ? "nothing" : text;
}

ScopedAudioThreadProbe::ScopedAudioThreadProbe() noexcept
{
    // The first stack walk loads the unwinder (which allocates): done before any counting.
    static const bool warmedUp = []
    {
        void* frames[4];
        return backtrace (frames, 4) > 0;
    }();
    (void) warmedUp;

    // Raised last, so whatever the warm-up allocates or locks is not counted.
    ++probeDepth;
}

// Must run on the thread that created the probe, since the depth it lowers is that thread's own.
ScopedAudioThreadProbe::~ScopedAudioThreadProbe()
{
    --probeDepth;
}

// Reads the counters one by one, so the result is a consistent picture only once the probed
// threads have stopped or left their probes.
AudioThreadCounts getAudioThreadCounts() noexcept
{
    AudioThreadCounts c;

    for (size_t k = 0; k < (size_t) AudioThreadCounts::numKinds; ++k)
        c.counts[k] = counters[k].load (std::memory_order_relaxed);

    return c;
}

void resetAudioThreadCounts() noexcept
{
    for (auto& c : counters)
        c.store (0, std::memory_order_relaxed);

    // The old stacks stay in the array but are out of reach with the count at 0, and new calls
    // overwrite them from slot 0.
    numRecorded.store (0, std::memory_order_relaxed);
}

// Meant for use after the probed work is done: a slot is claimed before its stack is written, so a
// call still in progress could be read half filled.
std::string describeFirstAudioThreadCalls()
{
    // The library's symbols are hidden: "addr2line -f -C -e <executable> <offset>" names the frames.
    std::string text;
    // Clamps the ticket counter: after 9 counted calls it holds 9, but only 6 stacks exist.
    const int n = std::min (numRecorded.load(), maxRecorded);

    for (int i = 0; i < n; ++i)
    {
        const auto& r = recorded[(size_t) i];
        text += std::string (r.function) + ":\n";

        // Returns one heap block that holds both the pointers and the strings, so a single free
        // releases it all. On failure it is null and only the function's name is reported.
        if (char** symbols = backtrace_symbols (r.frames, r.depth))
        {
            // Without inlining, frame 0 is count() and frame 1 the replaced function or its
            // helper, which say nothing about the caller.
            for (int f = 2; f < r.depth; ++f)
                text += std::string ("    ") + symbols[f] + "\n";

            std::free (symbols);
        }
    }

    return text;
}
} // namespace tessivox::test

using tessivox::test::count;
using Kind = tessivox::test::AudioThreadCounts::Kind;

//==============================================================================
// The C++ runtime's allocation functions.
void* operator new (std::size_t size)
{
    if (auto* p = tessivox::test::allocate (size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (auto* p = tessivox::test::allocate (size))
        return p;

    throw std::bad_alloc();
}

// The nothrow forms hand a null from allocate() to the caller, where the forms above turn it into
// bad_alloc.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return tessivox::test::allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return tessivox::test::allocate (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = tessivox::test::allocateAligned (size, alignment))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = tessivox::test::allocateAligned (size, alignment))
        return p;

    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return tessivox::test::allocateAligned (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return tessivox::test::allocateAligned (size, alignment);
}

// The size and alignment that some forms receive are not needed, as glibc finds the block's extent
// from the pointer.
void operator delete (void* p) noexcept { tessivox::test::deallocate (p); }
void operator delete[] (void* p) noexcept { tessivox::test::deallocate (p); }
void operator delete (void* p, std::size_t) noexcept { tessivox::test::deallocate (p); }
void operator delete[] (void* p, std::size_t) noexcept { tessivox::test::deallocate (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { tessivox::test::deallocate (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { tessivox::test::deallocate (p); }
void operator delete (void* p, std::align_val_t) noexcept { tessivox::test::deallocate (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { tessivox::test::deallocate (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { tessivox::test::deallocate (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { tessivox::test::deallocate (p); }

//==============================================================================
// The C library's.
extern "C"
{
void* malloc (size_t size)
{
    count (Kind::allocation, "malloc");
    return __libc_malloc (size);
}

void* calloc (size_t n, size_t size)
{
    count (Kind::allocation, "calloc");
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t size)
{
    // Counted once as an allocation, whether the block grows, shrinks or moves; the release of an
    // old block is not counted apart.
    count (Kind::allocation, "realloc");
    return __libc_realloc (p, size);
}

void* memalign (size_t alignment, size_t size)
{
    count (Kind::allocation, "memalign");
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    count (Kind::allocation, "aligned_alloc");
    // glibc's memalign entry point serves all the aligned forms, and its blocks can go to the
    // ordinary free.
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    count (Kind::allocation, "posix_memalign");

    // Clearing the lowest set bit leaves 0 only for a power of two: 32 & 31 is 0 and passes, while
    // 24 & 23 is 16 and is refused. The error is the return value, and *result stays untouched.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    *result = __libc_memalign (alignment, size);
    // Null is a valid answer for size 0, so only a null for a real size means the memory ran out.
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}

void free (void* p)
{
    // free (nullptr) does nothing, so it is not counted.
    if (p != nullptr)
        count (Kind::release, "free");

    __libc_free (p);
}

//==============================================================================
int pthread_mutex_lock (pthread_mutex_t* m)
{
    // An uncontended lock counts as well, since whether it would have waited depends on the other
    // threads' timing.
    count (Kind::lock, "pthread_mutex_lock");
    TESSIVOX_NEXT (pthread_mutex_lock);
    return real (m);
}

int pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t)
{
    count (Kind::lock, "pthread_mutex_timedlock");
    TESSIVOX_NEXT (pthread_mutex_timedlock);
    return real (m, t);
}

int pthread_mutex_clocklock (pthread_mutex_t* m, clockid_t c, const struct timespec* t)
{
    count (Kind::lock, "pthread_mutex_clocklock");
    TESSIVOX_NEXT (pthread_mutex_clocklock);
    return real (m, c, t);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    count (Kind::lock, "pthread_rwlock_rdlock");
    TESSIVOX_NEXT (pthread_rwlock_rdlock);
    return real (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    count (Kind::lock, "pthread_rwlock_wrlock");
    TESSIVOX_NEXT (pthread_rwlock_wrlock);
    return real (l);
}

int pthread_spin_lock (pthread_spinlock_t* l)
{
    // A spin lock never sleeps, but it burns time until the holder lets go, so it counts with the
    // locks.
    count (Kind::lock, "pthread_spin_lock");
    TESSIVOX_NEXT (pthread_spin_lock);
    return real (l);
}

int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    count (Kind::conditionWait, "pthread_cond_wait");
    // glibc can carry an older pthread_cond_wait for old binaries, which treats pthread_cond_t
    // differently. A lookup without a version may return that one and break condition variables
    // set up by the current functions, so the version is named.
    TESSIVOX_NEXT_VERSION (pthread_cond_wait, "GLIBC_2.3.2");
    return real (c, m);
}

int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    count (Kind::conditionWait, "pthread_cond_timedwait");
    // Needs the named version for the same reason as pthread_cond_wait.
    TESSIVOX_NEXT_VERSION (pthread_cond_timedwait, "GLIBC_2.3.2");
    return real (c, m, t);
}

int pthread_cond_clockwait (pthread_cond_t* c, pthread_mutex_t* m, clockid_t clock, const struct timespec* t)
{
    count (Kind::conditionWait, "pthread_cond_clockwait");
    TESSIVOX_NEXT (pthread_cond_clockwait);
    return real (c, m, clock, t);
}

int sem_wait (sem_t* s)
{
    // Counted even if the semaphore is already positive and the call returns without waiting.
    count (Kind::semaphoreWait, "sem_wait");
    TESSIVOX_NEXT (sem_wait);
    return real (s);
}

int sem_timedwait (sem_t* s, const struct timespec* t)
{
    count (Kind::semaphoreWait, "sem_timedwait");
    TESSIVOX_NEXT (sem_timedwait);
    return real (s, t);
}

int sem_clockwait (sem_t* s, clockid_t c, const struct timespec* t)
{
    count (Kind::semaphoreWait, "sem_clockwait");
    TESSIVOX_NEXT (sem_clockwait);
    return real (s, c, t);
}

int pthread_join (pthread_t t, void** result)
{
    count (Kind::join, "pthread_join");
    TESSIVOX_NEXT (pthread_join);
    return real (t, result);
}

int nanosleep (const struct timespec* request, struct timespec* remaining)
{
    count (Kind::sleepOrYield, "nanosleep");
    TESSIVOX_NEXT (nanosleep);
    return real (request, remaining);
}

int clock_nanosleep (clockid_t c, int flags, const struct timespec* request, struct timespec* remaining)
{
    count (Kind::sleepOrYield, "clock_nanosleep");
    TESSIVOX_NEXT (clock_nanosleep);
    return real (c, flags, request, remaining);
}

int usleep (useconds_t us)
{
    count (Kind::sleepOrYield, "usleep");
    TESSIVOX_NEXT (usleep);
    return real (us);
}

int sched_yield()
{
    // Gives up the processor without a time limit on when the thread runs again, hence the same
    // kind as the sleeps.
    count (Kind::sleepOrYield, "sched_yield");
    TESSIVOX_NEXT (sched_yield);
    return real();
}

int poll (struct pollfd* fds, nfds_t n, int timeout)
{
    // Counted with any timeout, including 0, which only looks and returns.
    count (Kind::sleepOrYield, "poll");
    TESSIVOX_NEXT (poll);
    return real (fds, n, timeout);
}

int select (int n, fd_set* r, fd_set* w, fd_set* e, struct timeval* t)
{
    count (Kind::sleepOrYield, "select");
    TESSIVOX_NEXT (select);
    return real (n, r, w, e, t);
}

int epoll_wait (int fd, struct epoll_event* events, int max, int timeout)
{
    count (Kind::sleepOrYield, "epoll_wait");
    TESSIVOX_NEXT (epoll_wait);
    return real (fd, events, max, timeout);
}

//==============================================================================
ssize_t read (int fd, void* buffer, size_t n)
{
    // Covers every kind of descriptor, pipes and sockets too. Only calls that reach this symbol
    // are seen; work the C library does inside itself may bypass it.
    count (Kind::io, "read");
    TESSIVOX_NEXT (read);
    return real (fd, buffer, n);
}

ssize_t write (int fd, const void* buffer, size_t n)
{
    count (Kind::io, "write");
    TESSIVOX_NEXT (write);
    return real (fd, buffer, n);
}

ssize_t writev (int fd, const struct iovec* v, int n)
{
    count (Kind::io, "writev");
    TESSIVOX_NEXT (writev);
    return real (fd, v, n);
}

ssize_t send (int fd, const void* buffer, size_t n, int flags)
{
    count (Kind::io, "send");
    TESSIVOX_NEXT (send);
    return real (fd, buffer, n, flags);
}

ssize_t sendto (int fd, const void* buffer, size_t n, int flags, const struct sockaddr* to, socklen_t length)
{
    count (Kind::io, "sendto");
    TESSIVOX_NEXT (sendto);
    return real (fd, buffer, n, flags, to, length);
}

ssize_t sendmsg (int fd, const struct msghdr* message, int flags)
{
    count (Kind::io, "sendmsg");
    TESSIVOX_NEXT (sendmsg);
    return real (fd, message, flags);
}

ssize_t recv (int fd, void* buffer, size_t n, int flags)
{
    count (Kind::io, "recv");
    TESSIVOX_NEXT (recv);
    return real (fd, buffer, n, flags);
}

ssize_t recvfrom (int fd, void* buffer, size_t n, int flags, struct sockaddr* from, socklen_t* length)
{
    count (Kind::io, "recvfrom");
    TESSIVOX_NEXT (recvfrom);
    return real (fd, buffer, n, flags, from, length);
}

int open (const char* path, int flags, ...)
{
    count (Kind::io, "open");
    // Passed on even when the caller gave none: the real open ignores the mode unless it creates a
    // file.
    mode_t mode = 0;

    if ((flags & (O_CREAT | O_TMPFILE)) != 0)
    {
        va_list args;
        va_start (args, flags);
        // Read as int, the type an octal literal has at the call, then converted to mode_t.
        mode = (mode_t) va_arg (args, int);
        va_end (args);
    }

    static std::atomic<void*> cache { nullptr };
    // The pointer type is variadic like open itself, so the mode travels by the calling convention
    // the real function expects.
    const auto real = tessivox::test::next<int (*) (const char*, int, ...)> (cache, "open");
    return real (path, flags, mode);
}

int fsync (int fd)
{
    count (Kind::io, "fsync");
    TESSIVOX_NEXT (fsync);
    return real (fd);
}
}
