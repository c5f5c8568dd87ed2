/*
 * Gives every program exception a message and the call stack captured at construction, turns that
 * stack into log text, and names an exception's dynamic class. RaiseAssertion is the function
 * DORV_ASSERT calls to throw EAssertionFailed with the source position.
 */
#include "Exceptions.h"

#include <QFileInfo>

#include <boost/core/demangle.hpp>
#include <boost/stacktrace.hpp>

#include <sstream>
#include <typeinfo>

struct EAppException::StackData
{
    // A default-constructed boost stacktrace captures the current call stack, which is the moment
    // the exception is built.
    boost::stacktrace::stacktrace Trace;
};

EAppException::EAppException(const QString &message)
    : FMessage(message)
    , FWhat(message.toStdString())
    , FStack(std::make_shared<StackData>())
{
}

EAppException::~EAppException() = default;

const char *EAppException::what() const noexcept
{
    // FWhat is a member, so the pointer stays valid for as long as the exception exists.
    return FWhat.c_str();
}

QString EAppException::StackTraceText() const
{
    QStringList lines;
    if (!FStack)
        return {};
    const auto &frames = FStack->Trace.as_vector();
    // Skip the frames of the exception's own constructors.
    std::size_t first = 0;
    // Skips leading frames until the first one whose name matches none of these patterns; later
    // frames are kept even if they match.
    while (first < frames.size()) {
        const std::string name = frames[first].name();
        if (name.find("EAppException::EAppException") == std::string::npos
            && name.find("StackData") == std::string::npos
            && name.find("make_shared") == std::string::npos
            && name.find("__shared") == std::string::npos
            && name.find("shared_ptr") == std::string::npos)
            break;
        ++first;
    }
    for (std::size_t i = first; i < frames.size(); ++i) {
        const auto &f = frames[i];
        QString line = QStringLiteral("[%1] ").arg(reinterpret_cast<quintptr>(f.address()), 16, 16, QLatin1Char('0'));
        const std::string name = f.name();
        line += name.empty() ? QStringLiteral("??") : QString::fromStdString(name);
        const std::string file = f.source_file();
        if (!file.empty())
            line += QStringLiteral(" (%1:%2)").arg(QFileInfo(QString::fromStdString(file)).fileName()).arg(f.source_line());
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString ExceptionClassName(const std::exception &e)
{
    // typeid on a polymorphic reference gives the dynamic type, so a caught std::exception& still
    // names its real class; "ns::EListError" becomes "EListError".
    QString name = QString::fromStdString(boost::core::demangle(typeid(e).name()));
    const int pos = name.lastIndexOf(QStringLiteral("::"));
    return pos >= 0 ? name.mid(pos + 2) : name;
}

void RaiseAssertion(const QString &message, const char *file, int line)
{
    // Only the base name of __FILE__ is kept, e.g. "Lista.cpp:42".
    throw EAssertionFailed(QStringLiteral("%1 (%2:%3)").arg(message, QFileInfo(QString::fromUtf8(file)).fileName()).arg(line));
}
