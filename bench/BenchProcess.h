#pragma once

// What the system measures of a process, for the benchmarks: CPU time and
// resident memory.

#include <QFile>
#include <QList>

#include <sys/resource.h>
#include <unistd.h>

// User and system time of this process.
inline double OwnCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& AValue) { return double(AValue.tv_sec) * 1000 + double(AValue.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// User and system time of another process, from /proc.
inline double ProcessCpuMs(qint64 APid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which ends with the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000 / double(sysconf(_SC_CLK_TCK));
}

// Resident memory of the process APid (0: this one), in MB, from /proc.
inline double ResidentMb(qint64 APid = 0)
{
    QFile status(APid ? QStringLiteral("/proc/%1/status").arg(APid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}
