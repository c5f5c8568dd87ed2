/*
 * Tests the general helpers through fixed tables of inputs and expected results: integer and digit
 * rounding, CPF check digits, age against a fixed today, date text, yes/no names, float text and
 * the message dialog. Each table loop streams its input after a failed check, so the report names
 * the failing case. The age test swaps in its own clock and puts the real one back at the end. The
 * dialog test swaps in a scripted presenter, so no window opens and every dialog's text is
 * recorded.
 */
#include "core/General.h"

#include "TestSupport.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

TEST(MyRound, HalvesAwayFromZeroAndTheNearHalfRule)
{
    struct Case
    {
        double value;
        int64_t expected;
    };
    // These cases pin the band around a half: 1.49999995 is short of 1.5 by 0.00000005 and rounds
    // up like a true half, while 1.4999998, short by 0.0000002, rounds down. The sign is kept, so
    // negative halves go to the next lower integer.
    const Case cases[] = {
        {0.5, 1}, {-0.5, -1}, {0.0, 0}, {2.5, 3}, {-2.5, -3}, {2.4999, 2},
        {1.49999995, 2}, // short of the half by less than 0.0000001
        {1.4999998, 1},  // short by 0.0000002
        {-1.49999995, -2}, {7.0, 7}, {-7.2, -7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyRound(c.value), c.expected) << c.value;
}

TEST(MyRoundTo, DigitsScaleBothWays)
{
    struct Case
    {
        double value;
        int8_t digits;
        double expected;
    };
    // Positive digits keep decimals and negative digits round to tens, hundreds and so on; with
    // -2, 1234.5 and 1250.0 both land on whole hundreds.
    const Case cases[] = {
        {1.25, 1, 1.3},       // 12.5 + 0.5000001 -> 13 -> 1.3
        {-1.25, 1, -1.3},
        {3.14159, 2, 3.14},   // 314.159 + 0.5 -> 314
        {1234.5, -2, 1200.0}, // 12.345 + 0.5 -> 12 -> 1200
        {1250.0, -2, 1300.0}, // 12.5 + 0.5 -> 13
        {-0.004, 2, -0.0},    // -0.4 - 0.5 -> -0.9 -> 0
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(MyRoundTo(c.value, c.digits), c.expected) << c.value << " " << int(c.digits);
}

TEST(ValidarCPF, PublishedCheckDigits)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    // Each check digit is 11 minus the weighted sum mod 11, and a remainder of 1 gives 0. Only
    // exactly 11 digit characters pass, and a string of one repeated digit is refused even when
    // its check digits fit.
    const Case cases[] = {
        {"52998224725", true},  // s1=295, 295 mod 11=9 -> 2; s2=347, mod 11=6 -> 5
        {"10000000108", true},  // s1=12, r=1 -> 0; s2=14, r=3 -> 8
        {"52998224726", false}, // second check digit wrong
        {"52998224715", false}, // first check digit wrong
        {"11111111111", false}, // all equal, although the digits would match
        {"00000000000", false},
        {"5299822472", false},   // 10 characters
        {"529982247250", false}, // 12 characters
        {"529.982.247", false},  // 11 characters with points
        {"5299822472a", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValidarCPF(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(CalculateAge, AgainstAnInjectedToday)
{
    // Fixing today at 12 December 2026 makes every expected age below independent of the real
    // date.
    SetTodayProvider([] { return QDate(2026, 12, 12); });
    struct Case
    {
        const char *d;
        const char *m;
        const char *y;
        int age;
    };
    // -1 marks a missing part and -2 a day, month and year that form no real date, such as 31
    // February, letters, or 29 February in the non-leap year 2023. An age goes up only on or after
    // the birthday, so 13/12/2025 is still 0.
    const Case cases[] = {
        {"12", "", "2000", -1}, {"", "12", "2000", -1}, {"12", "12", "", -1},
        {"31", "02", "2000", -2}, {"aa", "02", "2000", -2}, {"29", "02", "2023", -2},
        {"12", "12", "2026", 0},  // today
        {"12", "12", "2025", 1},  // same day and month one year back
        {"13", "12", "2025", 0},  // the day after, one year back
        {"11", "12", "2025", 1},
        {"12", "1", "2000", 26},  // birthday passed this year
        {"29", "02", "2000", 26},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalculateAge(c.d, c.m, c.y), c.age) << c.d << "/" << c.m << "/" << c.y;
    // EXPECT checks do not leave the test, so this reset runs even after a failed case and later
    // tests see the real date again.
    SetTodayProvider(nullptr);
}

TEST(IsDate, DayMonthYear)
{
    // Only day/month/year with slashes is accepted, and the date must exist in the calendar: 2024
    // is a leap year, 2023 is not.
    EXPECT_TRUE(isDate(QStringLiteral("29/02/2024")));
    EXPECT_FALSE(isDate(QStringLiteral("29/02/2023")));
    EXPECT_FALSE(isDate(QStringLiteral("2024-02-01")));
    EXPECT_FALSE(isDate(QString()));
    EXPECT_FALSE(isDate(QStringLiteral("1/2")));
}

TEST(NomesSimNao, Texts)
{
    EXPECT_EQ(NOMES_SIMNAO(true), QStringLiteral("Sim"));
    EXPECT_EQ(NOMES_SIMNAO(false), QStringLiteral("Não"));
}

TEST(FloatToStr, GeneralFormatWith15Digits)
{
    struct Case
    {
        double value;
        const char *text;
    };
    // Up to 15 significant digits are written in fixed form. Very small or large values switch to
    // an uppercase E with no plus sign or padding. 1234567890123456 has 16 digits, so it switches
    // too and is rounded to 15.
    const Case cases[] = {
        {0.0, "0"}, {1.5, "1.5"}, {-2.5, "-2.5"}, {100.0, "100"}, {0.1, "0.1"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"}, {1e20, "1E20"}, {1.5e-7, "1.5E-7"},
        {1.0 / 3.0, "0.333333333333333"}, {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(MyMessageDlg, ScriptedPresenterAnswersAndRecords)
{
    TScriptedMessagePresenter &p = InstallScriptedPresenter();
    // Confirmations default to the second button, "Não" (7).
    EXPECT_EQ(MyMessageDlg(QStringLiteral("Excluir?"), TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo), mrNo);
    // A queued answer replaces the default button for the next dialog only.
    p.QueueAnswer(mrYes);
    EXPECT_EQ(MyMessageDlg(QStringLiteral("Excluir?"), TTipoMensagem::tmConfirmacao, TBotoesMensagem::bmSimNao, TBotaoPadrao::bpSegundo), mrYes);
    // The queue is empty again, so the default decides: the third button of
    // Abortar/Repetir/Ignorar.
    EXPECT_EQ(MyMessageDlg(QStringLiteral("x"), TTipoMensagem::tmErro, TBotoesMensagem::bmAbortarRepetirIgnorar, TBotaoPadrao::bpTerceiro), mrIgnore);
    // A default past the last button falls back to the first.
    EXPECT_EQ(MyMessageDlg(QStringLiteral("x"), TTipoMensagem::tmAlerta, TBotoesMensagem::bmOk, TBotaoPadrao::bpQuarto), mrOk);
    // All four calls are recorded, those answered from the queue as well as those answered by
    // default.
    ASSERT_EQ(p.Mensagens().size(), 4u);
    EXPECT_EQ(p.Mensagens()[0].Texto, QStringLiteral("Excluir?"));
    EXPECT_EQ(CaptionTipoMensagem(TTipoMensagem::tmInformacao), QStringLiteral("Informação"));
    EXPECT_EQ(CaptionTipoMensagem(TTipoMensagem::tmConfirmacao), QStringLiteral("Confirmação"));
    // Codes come in the order the buttons are shown, so the default index counts along this list.
    EXPECT_EQ(CodigosBotoes(TBotoesMensagem::bmSimNaoCancelar), (std::vector<int>{6, 7, 2}));
    EXPECT_EQ(CodigosBotoes(TBotoesMensagem::bmRepetirCancelar), (std::vector<int>{4, 2}));
    EXPECT_EQ(CodigosBotoes(TBotoesMensagem::bmOkCancelar), (std::vector<int>{1, 2}));
}
