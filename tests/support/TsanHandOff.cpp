// Built into the test programs under ThreadSanitizer only (make test-tsan).
//
// Qt is not built with ThreadSanitizer here: its thread pool, event queue and futures
// hand work between threads under Qt's own futex locks, which TSan cannot see. Every
// task would then seem to race with the thread that started it. These wrappers (the
// linker sends our calls of these Qt functions here, see tests/CMakeLists.txt) tell
// TSan what Qt guarantees and no more: whatever a thread did before it handed work on
// (starting a pool task, posting an event or a queued call, finishing a future)
// happens before that work runs, or before a wait for it returns. Races between
// work that runs at the same time stay visible.

#include <QCoreApplication>
#include <QFutureInterfaceBase>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>

#include <sanitizer/tsan_interface.h>

#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

// One address for every hand-off: coarse, but never more than Qt itself orders.
char handOff;

void released()
{
    __tsan_release(&handOff);
}

void acquired()
{
    __tsan_acquire(&handOff);
}

class AcquiringRunnable;

// The wrapper of each runnable started and not yet running, so that taking the
// runnable back takes its wrapper.
std::mutex wrappersMutex;
std::unordered_map<QRunnable*, AcquiringRunnable*> waitingWrappers;

// The lock of the wrappers. TSan stops following the locks of a thread once it has
// started a program while others ran (a test's main thread, once its applications
// run): it is shown the order the lock keeps.
class WrappersLocked
{
public:
    WrappersLocked()
        : m_lock(wrappersMutex)
    {
        __tsan_acquire(&wrappersMutex);
    }
    ~WrappersLocked() { __tsan_release(&wrappersMutex); }
    WrappersLocked(const WrappersLocked&) = delete;
    WrappersLocked& operator=(const WrappersLocked&) = delete;

private:
    std::lock_guard<std::mutex> m_lock;
};

// Runs a started runnable after what its starter did.
class AcquiringRunnable : public QRunnable
{
public:
    explicit AcquiringRunnable(QRunnable* inner)
        : m_inner(inner)
    {
        const WrappersLocked locked;
        waitingWrappers[inner] = this;
    }

    void run() override
    {
        // First: the map was written before the hand-off, and TSan does not see the
        // mutex order between a pool thread and its starter.
        acquired();
        {
            const WrappersLocked locked;
            waitingWrappers.erase(m_inner);
        }
        const bool deletes = m_inner->autoDelete();
        m_inner->run();
        // The runnable goes before the hand-off back too: what it holds (a promise,
        // a future's state) may be freed by its owner's thread next.
        if (deletes)
            delete m_inner;
        released();
    }

private:
    QRunnable* m_inner;
};

// Events the main thread delivers come after whatever their poster did.
class AcquiringFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent*) override
    {
        acquired();
        return false;
    }
};

using Continuation = std::function<void(const QFutureInterfaceBase&)>;

// A future's continuation runs where the future finishes, after what its setter did.
Continuation ordered(Continuation continuation)
{
    return [continuation = std::move(continuation)](const QFutureInterfaceBase& parent) {
        acquired();
        continuation(parent);
        released();
    };
}

void installTsanFilter()
{
    QCoreApplication::instance()->installEventFilter(new AcquiringFilter(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installTsanFilter)

extern "C" {

// QThreadPool::start(std::function<void()>, int)
void __real__ZN11QThreadPool5startESt8functionIFvvEEi(QThreadPool*, std::function<void()>, int);
void __wrap__ZN11QThreadPool5startESt8functionIFvvEEi(QThreadPool* pool, std::function<void()> work, int priority)
{
    std::function<void()> ordered = [work = std::move(work)]() mutable {
        acquired();
        // The work goes before the hand-off back: what it holds (a promise, a
        // future's state) may be freed by its owner's thread next.
        std::exchange(work, {})();
        released();
    };
    released();
    __real__ZN11QThreadPool5startESt8functionIFvvEEi(pool, std::move(ordered), priority);
}

// QThreadPool::start(QRunnable*, int), which QtConcurrent::run takes.
void __real__ZN11QThreadPool5startEP9QRunnablei(QThreadPool*, QRunnable*, int);
void __wrap__ZN11QThreadPool5startEP9QRunnablei(QThreadPool* pool, QRunnable* runnable, int priority)
{
    auto* ordered = new AcquiringRunnable(runnable);
    released();
    __real__ZN11QThreadPool5startEP9QRunnablei(pool, ordered, priority);
}

// QThreadPool::tryTake(QRunnable*): the queue holds the wrapper.
bool __real__ZN11QThreadPool7tryTakeEP9QRunnable(QThreadPool*, QRunnable*);
bool __wrap__ZN11QThreadPool7tryTakeEP9QRunnable(QThreadPool* pool, QRunnable* runnable)
{
    AcquiringRunnable* wrapper = nullptr;
    {
        const WrappersLocked locked;
        const auto found = waitingWrappers.find(runnable);
        if (found == waitingWrappers.end())
            return false;
        wrapper = found->second;
    }
    if (!__real__ZN11QThreadPool7tryTakeEP9QRunnable(pool, wrapper))
        return false;
    {
        const WrappersLocked locked;
        waitingWrappers.erase(runnable);
    }
    delete wrapper; // the caller owns the runnable now, not the wrapper
    return true;
}

// QThreadPool::waitForDone(int)
bool __real__ZN11QThreadPool11waitForDoneEi(QThreadPool*, int);
bool __wrap__ZN11QThreadPool11waitForDoneEi(QThreadPool* pool, int msecs)
{
    const bool done = __real__ZN11QThreadPool11waitForDoneEi(pool, msecs);
    acquired();
    return done;
}

// QCoreApplication::postEvent(QObject*, QEvent*, int)
void __real__ZN16QCoreApplication9postEventEP7QObjectP6QEventi(QObject*, QEvent*, int);
void __wrap__ZN16QCoreApplication9postEventEP7QObjectP6QEventi(QObject* receiver, QEvent* event, int priority)
{
    released();
    __real__ZN16QCoreApplication9postEventEP7QObjectP6QEventi(receiver, event, priority);
}

// QMetaObject::invokeMethodImpl(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)
bool __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject*, void*, int, void*);
bool __wrap__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject* object, void* slot, int type, void* ret)
{
    released();
    return __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
        object, slot, type, ret);
}

// QMetaObject::activate(QObject*, const QMetaObject*, int, void**): a signal, queued
// when its receiver lives in another thread.
void __real__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(QObject*, const QMetaObject*, int, void**);
void __wrap__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(QObject* sender, const QMetaObject* meta, int index,
                                                        void** arguments)
{
    released();
    __real__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(sender, meta, index, arguments);
}

// QFutureInterfaceBase::reportFinished(), and the waits for a future.
void __real__ZN20QFutureInterfaceBase14reportFinishedEv(QFutureInterfaceBase*);
void __wrap__ZN20QFutureInterfaceBase14reportFinishedEv(QFutureInterfaceBase* future)
{
    released();
    __real__ZN20QFutureInterfaceBase14reportFinishedEv(future);
}

// QFutureInterfaceBase::setContinuation(...)
void __real__ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EE(QFutureInterfaceBase*, Continuation);
void __wrap__ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EE(QFutureInterfaceBase* future,
                                                                            Continuation continuation)
{
    Continuation wrapped = ordered(std::move(continuation));
    released();
    __real__ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EE(future, std::move(wrapped));
}

void __real__ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EEP27QFutureInterfaceBasePrivate(
    QFutureInterfaceBase*, Continuation, void*);
void __wrap__ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EEP27QFutureInterfaceBasePrivate(
    QFutureInterfaceBase* future, Continuation continuation, void* data)
{
    Continuation wrapped = ordered(std::move(continuation));
    released();
    __real__ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EEP27QFutureInterfaceBasePrivate(
        future, std::move(wrapped), data);
}

void __real__ZN20QFutureInterfaceBase13waitForResultEi(QFutureInterfaceBase*, int);
void __wrap__ZN20QFutureInterfaceBase13waitForResultEi(QFutureInterfaceBase* future, int index)
{
    __real__ZN20QFutureInterfaceBase13waitForResultEi(future, index);
    acquired();
}

void __real__ZN20QFutureInterfaceBase15waitForFinishedEv(QFutureInterfaceBase*);
void __wrap__ZN20QFutureInterfaceBase15waitForFinishedEv(QFutureInterfaceBase* future)
{
    __real__ZN20QFutureInterfaceBase15waitForFinishedEv(future);
    acquired();
}

// QFutureInterfaceBase::derefT() const: whoever drops a future's last reference frees its
// results, after what every other holder did with them (read a result, then let go).
bool __real__ZNK20QFutureInterfaceBase6derefTEv(const QFutureInterfaceBase*);
bool __wrap__ZNK20QFutureInterfaceBase6derefTEv(const QFutureInterfaceBase* future)
{
    released();
    const bool stillHeld = __real__ZNK20QFutureInterfaceBase6derefTEv(future);
    if (!stillHeld)
        acquired();
    return stillHeld;
}

} // extern "C"
