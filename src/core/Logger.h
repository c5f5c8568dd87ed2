#pragma once

#include <QString>

#include <cstdint>
#include <exception>

// Level weights of the log, from the most to the least severe.
enum class TLogLevel : int32_t {
    Off = 2147483647,
    Fatal = 60000,
    Error = 50000,
    Warn = 40000,
    Info = 30000,
    Debug = 20000,
    Trace = 10000,
    All = -2147483647 - 1,
};

// The program's one logger: the root logger of the logging library. Every
// call is accepted, and writes nothing, while no log is configured.
class TLogger
{
public:
    static TLogger &GetInstance();

    void Error(const QString &message);
    void Warn(const QString &message);
    void Info(const QString &message);
    void Debug(const QString &message);
    void Trace(const QString &message);
    // The exception's class and message go into the written event.
    void Log(TLogLevel level, const QString &message, const std::exception *e = nullptr);

    // Whether an event of the level would be written: callers that build
    // costly messages (element dumps) ask first.
    bool IsEnabledFor(TLogLevel level) const;
    bool IsDebugEnabled() const { return IsEnabledFor(TLogLevel::Debug); }

private:
    TLogger() = default;
};
