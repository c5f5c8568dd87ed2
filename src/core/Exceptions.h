#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <string>

// Common root of every exception the program raises. It carries the message
// and the call stack recorded where the exception was created (which is
// where it is thrown), so the global handler can log it.
class EAppException : public std::exception
{
public:
    explicit EAppException(const QString &message);
    ~EAppException() override;

    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override;

    // One frame per line, "address function at file:line" where known.
    QString StackTraceText() const;

private:
    struct StackData;
    QString FMessage;
    std::string FWhat;
    std::shared_ptr<const StackData> FStack;
};

// Technical and internal failures: logged as FATAL and end the program when
// they reach the global handler.
class EAppAbstractException : public EAppException
{
public:
    using EAppException::EAppException;
};

// Violations of domain rules, meant for the user: logged as ERROR and shown;
// the program goes on.
class EAppBusinessException : public EAppException
{
public:
    using EAppException::EAppException;
};

// A broken precondition inside the program. Belongs to neither family; the
// global handler treats it as technical.
class EAssertionFailed : public EAppException
{
public:
    using EAppException::EAppException;
};

// Index out of range on a list: a programming error, technical as well.
class EListError : public EAppException
{
public:
    using EAppException::EAppException;
};

#define DORV_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base               \
    {                                      \
    public:                                \
        using Base::Base;                  \
    };

DORV_DECLARE_EXCEPTION(EConfiguracaoException, EAppAbstractException)

// Class name of an exception object, without namespaces or decoration.
QString ExceptionClassName(const std::exception &e);

[[noreturn]] void RaiseAssertion(const QString &message, const char *file, int line);

// Throws EAssertionFailed with "message (file:line)" when the condition fails.
#define DORV_ASSERT(cond, message)                             \
    do {                                                       \
        if (!(cond))                                           \
            ::RaiseAssertion((message), __FILE__, __LINE__);   \
    } while (false)
