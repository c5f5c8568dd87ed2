#pragma once

#include <string>

// What every test program shares (include it in every test file: a file
// that compares Qt strings without it makes gtest print them as raw bytes
// in every file of the program): the scripted message presenter, file
// helpers, readable Qt values in failure output, the message of a raised
// exception, a capture of the log, and small geometry fixtures.

#include "core/Exceptions.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Reta.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <typeinfo>
#include <utility>
#include <vector>

class TScriptedMessagePresenter;

// Installs a fresh scripted presenter for MyMessageDlg and returns it.
TScriptedMessagePresenter &InstallScriptedPresenter();

// Writes bytes to a file, creating folders; fails the test on error.
void WriteFileBytes(const QString &path, const QByteArray &bytes);
QByteArray ReadFileBytes(const QString &path);

// Runs scripts/generate-demo-sheets with the generator built in
// pastaDoGerador, writing into pasta; the exit status, -1 when it did not end.
int GerarFolhasDemonstracao(const QString &pastaDoGerador, const QString &pasta, const QStringList &extra = {});

// Common set-up of both test mains.
void PrepareTestRun();

// Readable values in failure messages.
// A case's name as GoogleTest accepts it in a parameterised test's name:
// every character other than a letter or a digit becomes '_'.
std::string NomeDeCaso(const char *nome);

void PrintTo(const QString &value, std::ostream *os);
void PrintTo(const QVariant &value, std::ostream *os);

// The message of the exception of type E that the call raises. Raising
// nothing, or an exception of another type, fails the test and returns a
// marker text that no expected message equals.
template <typename E, typename F>
QString MensagemDe(F &&f)
{
    try {
        std::forward<F>(f)();
    } catch (const E &e) {
        return e.Message();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "expected " << typeid(E).name() << ", got " << ExceptionClassName(e).toStdString() << ": " << e.what();
        return QStringLiteral("<outra exceção>");
    }
    ADD_FAILURE() << "expected " << typeid(E).name() << ", nothing was raised";
    return QStringLiteral("<nenhuma exceção>");
}

// Assertion messages end with " (file:line)"; this keeps the text before it.
template <typename F>
QString MensagemDeAssercao(F &&f)
{
    const QString m = MensagemDe<EAssertionFailed>(std::forward<F>(f));
    const qsizetype pos = m.lastIndexOf(QStringLiteral(" ("));
    return pos >= 0 ? m.left(pos) : m;
}

// Switches the root logger to the level (DEBUG unless told) into a file for
// the object's life; Texto gives what was written ("LEVEL - text" lines).
class TCapturaDeLog
{
public:
    explicit TCapturaDeLog(const QString &nivel = QStringLiteral("DEBUG"));
    ~TCapturaDeLog();
    QString Texto();

private:
    QString Arquivo() const;
    QTemporaryDir FDir;
};

// Geometry fixtures.

// The end points of a line: x1, y1, x2, y2.
std::vector<double> Extremos(const TReta &reta);
std::vector<double> Extremos(const TElementoGrafico *reta);

// Vertices in the order given.
std::vector<std::unique_ptr<TPonto>> Pontos(const std::vector<std::pair<double, double>> &coordenadas);
std::unique_ptr<TPoliLinha> PoliLinha(const std::vector<std::pair<double, double>> &coordenadas);
