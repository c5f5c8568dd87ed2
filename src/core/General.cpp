/*
 * Shared helpers for messages, numbers, dates and the environment. MyMessageDlg goes through a
 * replaceable presenter that is created lazily as a scripted one, so with none set, messages are
 * recorded and answered with their default button. Today() can be replaced in the same way, and
 * CalculateAge and the date parsing depend on it or on the current year. The rounding, CPF check
 * and number formatting work on their own.
 */
#include "General.h"

#include <QLocale>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

QString CaptionTipoMensagem(TTipoMensagem tipo)
{
    switch (tipo) {
    case TTipoMensagem::tmAlerta:
        return QStringLiteral("Alerta");
    case TTipoMensagem::tmErro:
        return QStringLiteral("Erro");
    case TTipoMensagem::tmInformacao:
        return QStringLiteral("Informação");
    case TTipoMensagem::tmConfirmacao:
        return QStringLiteral("Confirmação");
    }
    return {};
}

std::vector<int> CodigosBotoes(TBotoesMensagem botoes)
{
    // The order matters: TBotaoPadrao is used as an index into this list.
    switch (botoes) {
    case TBotoesMensagem::bmOk:
        return {mrOk};
    case TBotoesMensagem::bmOkCancelar:
        return {mrOk, mrCancel};
    case TBotoesMensagem::bmRepetirCancelar:
        return {mrRetry, mrCancel};
    case TBotoesMensagem::bmSimNao:
        return {mrYes, mrNo};
    case TBotoesMensagem::bmSimNaoCancelar:
        return {mrYes, mrNo, mrCancel};
    case TBotoesMensagem::bmAbortarRepetirIgnorar:
        return {mrAbort, mrRetry, mrIgnore};
    }
    return {mrOk};
}

int CodigoBotaoPadrao(TBotoesMensagem botoes, TBotaoPadrao padrao)
{
    const std::vector<int> codes = CodigosBotoes(botoes);
    const auto index = static_cast<std::size_t>(padrao);
    // An index outside the button list falls back to the first button, e.g. bmOk asked for its
    // third button gives mrOk.
    return index < codes.size() ? codes[index] : codes.front();
}

int TScriptedMessagePresenter::Show(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao)
{
    // Each message is recorded, whether or not a scripted answer exists.
    FMensagens.push_back({text, tipo, botoes, padrao});
    if (FAnswers.empty())
        return CodigoBotaoPadrao(botoes, padrao);
    // Queued answers are used first in, first out, one per message.
    const int code = FAnswers.front();
    FAnswers.erase(FAnswers.begin());
    return code;
}

namespace {
std::unique_ptr<IMessagePresenter> &PresenterSlot()
{
    static std::unique_ptr<IMessagePresenter> presenter;
    return presenter;
}

std::function<QDate()> &TodaySlot()
{
    static std::function<QDate()> provider;
    return provider;
}
} // namespace

std::unique_ptr<IMessagePresenter> SetMessagePresenter(std::unique_ptr<IMessagePresenter> presenter)
{
    // The previous presenter is handed back so a caller can put it back later.
    std::unique_ptr<IMessagePresenter> old = std::move(PresenterSlot());
    PresenterSlot() = std::move(presenter);
    return old;
}

IMessagePresenter &GetMessagePresenter()
{
    // With none set, a scripted presenter answers each message with its default button, so nothing
    // waits for input.
    if (!PresenterSlot())
        PresenterSlot() = std::make_unique<TScriptedMessagePresenter>();
    return *PresenterSlot();
}

int MyMessageDlg(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao)
{
    return GetMessagePresenter().Show(text, tipo, botoes, padrao);
}

QString NOMES_SIMNAO(bool value)
{
    return value ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// The 0.0000001 added to the half makes values that fall just short of a
// half after scaling (binary noise) round away from zero as well.
double MyRoundTo(double value, int8_t digits)
{
    const double f = std::pow(10.0, static_cast<double>(digits));
    const double s = value > 0 ? 1.0 : (value < 0 ? -1.0 : 0.0);
    // Example: 2.345 with 2 digits gives 234.5 + 0.5000001, truncated to 235, so 2.35; -2.5 with 0
    // digits gives -3. Zero keeps s at 0 and stays 0.
    return std::trunc(s * 0.5000001 + value * f) / f;
}

int64_t MyRound(double value)
{
    return static_cast<int64_t>(std::trunc(MyRoundTo(value, 0)));
}

bool ValidarCPF(const QString &text)
{
    if (text.length() != 11)
        return false;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        const QChar c = text.at(i);
        // Only ASCII digits can be checked; anything else is an invalid document.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        d[i] = c.unicode() - '0';
    }
    bool allEqual = true;
    for (int i = 1; i < 11; ++i)
        allEqual = allEqual && d[i] == d[0];
    // Eleven equal digits pass the check-digit arithmetic, so they are rejected separately.
    if (allEqual)
        return false;
    auto checkDigit = [&](int count) {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += d[i] * (count + 1 - i);
        const int r = sum % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return checkDigit(9) == d[9] && checkDigit(10) == d[10];
}

namespace {
bool parseDate(const QString &text, QDate *out)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].trimmed().toInt(&okD);
    const int m = parts[1].trimmed().toInt(&okM);
    int y = parts[2].trimmed().toInt(&okY);
    // toInt accepts a sign and rejects empty text; the date validity check below rejects
    // out-of-range days and months.
    if (!okD || !okM || !okY || parts[2].trimmed().isEmpty())
        return false;
    // Two-digit years follow the usual 50-year window around the current year.
    if (parts[2].trimmed().length() <= 2) {
        const int current = QDate::currentDate().year();
        const int century = current / 100 * 100;
        y += century;
        // For example, with the current year 2030, "85" becomes 2085, which is beyond 2080, so it
        // becomes 1985; "80" stays 2080.
        if (y > current + 50)
            y -= 100;
    }
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    if (out)
        *out = date;
    return true;
}
} // namespace

bool isDate(const QString &text)
{
    return parseDate(text, nullptr);
}

void SetTodayProvider(std::function<QDate()> provider)
{
    TodaySlot() = std::move(provider);
}

QDate Today()
{
    return TodaySlot() ? TodaySlot()() : QDate::currentDate();
}

int CalculateAge(const QString &day, const QString &month, const QString &year)
{
    if (day.isEmpty() || month.isEmpty() || year.isEmpty())
        return -1;
    QDate date;
    if (!parseDate(day + QLatin1Char('/') + month + QLatin1Char('/') + year, &date))
        return -2;
    const QDate today = Today();
    if (date == today)
        return 0;
    int age = today.year() - date.year();
    // One year is subtracted while this year's birthday has not come yet; born on day 10 of month
    // 6, the day before the birthday 20 years later gives 19.
    if (today.month() < date.month() || (today.month() == date.month() && today.day() < date.day()))
        --age;
    return age;
}

void ShellOpen(void *, const QString &path)
{
    // Started detached; the first argument is not used and no result is checked.
    QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    // Rounded to 15 significant digits; the digit string below drops the point and trailing zeros,
    // e.g. 1200 gives digits "12" with exponent 3.
    std::snprintf(buf, sizeof buf, "%.14e", value); // 15 significant digits
    // buf: [-]d.dddddddddddddde[+-]xx
    const char *e = std::strchr(buf, 'e');
    const int exponent = std::atoi(e + 1);
    const bool negative = buf[0] == '-';
    std::string digits;
    for (const char *p = buf + (negative ? 1 : 0); p < e; ++p) {
        if (*p != '.')
            digits += *p;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // The decimal separator comes from the default locale, so the text depends on the locale.
    const QString sep = QLocale().decimalPoint();
    QString out = negative ? QStringLiteral("-") : QString();
    // Exponents below -4 or from 15 up use E notation, e.g. 0.000015 gives "1,5E-5" with a comma
    // locale.
    if (exponent < -5 + 1 || exponent >= 15) {
        out += QChar::fromLatin1(digits[0]);
        if (digits.size() > 1)
            out += sep + QString::fromLatin1(digits.c_str() + 1);
        out += QStringLiteral("E") + QString::number(exponent);
    } else if (exponent < 0) {
        // For example, 0.00012 has exponent -4 and gives "0" plus the separator, three zeros and
        // "12".
        out += QStringLiteral("0") + sep + QString(-exponent - 1, QLatin1Char('0')) + QString::fromStdString(digits);
    } else {
        const auto intLen = static_cast<std::size_t>(exponent + 1);
        if (digits.size() <= intLen) {
            // Whole numbers are padded with zeros, e.g. "12" with exponent 3 gives "1200"; 123.45
            // splits into "123" and "45".
            out += QString::fromStdString(digits) + QString(static_cast<int>(intLen - digits.size()), QLatin1Char('0'));
        } else {
            out += QString::fromStdString(digits.substr(0, intLen)) + sep + QString::fromStdString(digits.substr(intLen));
        }
    }
    return out;
}

void PrepararFusoHorario()
{
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        // A leading ':' makes the C library take the zone from that file; tzset applies it to this
        // process at once.
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}
