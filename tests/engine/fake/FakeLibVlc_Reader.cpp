/*
 * Reaches into a fake libvlc that the process has already loaded, to read its recorded calls and
 * steer its stop. Each access finds the library by its path, looks up one exported function, uses
 * it and closes the handle again. The record and the hold state live in the library, so they last
 * between these accesses.
 */
#include "FakeLibVlc.h"

#include <QFile>
#include <QTest>

#include <dlfcn.h>

namespace FakeLibVlc {

namespace {

// Looks up a function of the already loaded fake without loading it again.
template <typename F>
F fakeFunction(const QString& sFakeName, const char* symbol, void*& handle)
{
    const QByteArray path = QFile::encodeName(dir(sFakeName) + QStringLiteral("/libvlc.so.5"));
    // RTLD_NOLOAD yields a handle only if the library is already loaded, but still adds a
    // reference, which the caller must drop with dlclose.
    handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        // qFail records the failure without leaving the function, so callers must cope with a null
        // result.
        QTest::qFail(qPrintable(QStringLiteral("fake libvlc %1 is not loaded").arg(sFakeName)), __FILE__, __LINE__);
        return nullptr;
    }
    return reinterpret_cast<F>(dlsym(handle, symbol));
}

} // namespace

QString dir(const QString& sFakeName)
{
    return QStringLiteral(SCENORA_FAKE_LIBVLC_ROOT "/") + sFakeName;
}

QList<Call> calls(const QString& sFakeName)
{
    void* handle = nullptr;
    const auto read = fakeFunction<const char* (*)()>(sFakeName, "scenora_fake_libvlc_calls", handle);
    QList<Call> result;
    if (read) {
        // fromUtf8 copies the text before the handle is closed; the empty part after the last
        // newline is skipped.
        const QStringList lines = QString::fromUtf8(read()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& sLine : lines) {
            // Empty fields are kept here, so an empty string argument still counts as an argument.
            QStringList fields = sLine.split(QLatin1Char('\t'));
            Call call;
            call.name = fields.takeFirst();
            call.arguments = fields;
            result.append(call);
        }
    }
    if (handle)
        dlclose(handle);
    return result;
}

QList<Call> callsOf(const QString& sFakeName, const QString& sEntry)
{
    QList<Call> result;
    for (const Call& call : calls(sFakeName)) {
        if (call.name == sEntry)
            result.append(call);
    }
    return result;
}

void clearCalls(const QString& sFakeName)
{
    void* handle = nullptr;
    if (const auto clear = fakeFunction<void (*)()>(sFakeName, "scenora_fake_libvlc_clear_calls", handle))
        clear();
    if (handle)
        dlclose(handle);
}

void holdStop(const QString& sFakeName, bool hold)
{
    void* handle = nullptr;
    if (const auto set = fakeFunction<void (*)(int)>(sFakeName, "scenora_fake_libvlc_hold_stop", handle))
        set(hold ? 1 : 0);
    if (handle)
        dlclose(handle);
}

bool stopHeld(const QString& sFakeName)
{
    void* handle = nullptr;
    const auto read = fakeFunction<int (*)()>(sFakeName, "scenora_fake_libvlc_stop_held", handle);
    // Also false when the fake is not loaded.
    const bool held = read && read() != 0;
    if (handle)
        dlclose(handle);
    return held;
}

void* exported(const QString& sFakeName, const char* entry)
{
    void* handle = nullptr;
    // The address outlives the dlclose below only while another reference, such as the loader's,
    // keeps the library loaded.
    void* symbol = fakeFunction<void*>(sFakeName, entry, handle);
    if (handle)
        dlclose(handle);
    return symbol;
}

} // namespace FakeLibVlc
