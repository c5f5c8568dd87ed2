#pragma once

#include "core/Exceptions.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Message of the exception of type E that the call raises; a marker text
// when it raises nothing.
template <typename E, typename F>
QString MensagemDe(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

// Assertion messages end with " (file:line)"; this keeps the text before it.
template <typename F>
QString MensagemDeAssercao(F &&f)
{
    const QString m = MensagemDe<EAssertionFailed>(std::forward<F>(f));
    const int pos = m.lastIndexOf(QStringLiteral(" ("));
    return pos >= 0 ? m.left(pos) : m;
}

inline std::vector<std::unique_ptr<TPonto>> Pontos(std::initializer_list<std::pair<double, double>> coords)
{
    std::vector<std::unique_ptr<TPonto>> v;
    for (const auto &[x, y] : coords)
        v.push_back(std::make_unique<TPonto>(x, y));
    return v;
}

inline std::unique_ptr<TPoliLinha> PoliLinha(std::initializer_list<std::pair<double, double>> coords)
{
    return std::make_unique<TPoliLinha>(Pontos(coords));
}
