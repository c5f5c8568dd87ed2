#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class TTipoMensagem { tmAlerta, tmErro, tmInformacao, tmConfirmacao };
enum class TBotoesMensagem { bmOk, bmOkCancelar, bmRepetirCancelar, bmSimNao, bmSimNaoCancelar, bmAbortarRepetirIgnorar };
enum class TBotaoPadrao { bpPrimeiro, bpSegundo, bpTerceiro, bpQuarto };

// Codes of the button that closed a message dialog.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

QString CaptionTipoMensagem(TTipoMensagem tipo);
// Result codes of the buttons of a set, in the order they are shown.
std::vector<int> CodigosBotoes(TBotoesMensagem botoes);
// Code of the button that has the focus when the dialog opens (the first one
// when the set has fewer buttons than the default asks for).
int CodigoBotaoPadrao(TBotoesMensagem botoes, TBotaoPadrao padrao);

// Shows a modal message. The desktop program installs a QMessageBox presenter;
// tests and the command-line program install one that answers as told.
class IMessagePresenter
{
public:
    virtual ~IMessagePresenter() = default;
    virtual int Show(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao) = 0;
};

// Answers from a queue of codes (the default button when the queue is empty)
// and remembers every message it was asked to show.
class TScriptedMessagePresenter : public IMessagePresenter
{
public:
    struct Mensagem
    {
        QString Texto;
        TTipoMensagem Tipo;
        TBotoesMensagem Botoes;
        TBotaoPadrao Padrao;
    };

    int Show(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao) override;

    void QueueAnswer(int code) { FAnswers.push_back(code); }
    const std::vector<Mensagem> &Mensagens() const { return FMensagens; }
    void ClearMensagens() { FMensagens.clear(); }

private:
    std::vector<int> FAnswers;
    std::vector<Mensagem> FMensagens;
};

// Installs the presenter used by MyMessageDlg (takes ownership) and returns
// the one it replaces. Without one, a scripted presenter answers the default.
std::unique_ptr<IMessagePresenter> SetMessagePresenter(std::unique_ptr<IMessagePresenter> presenter);
IMessagePresenter &GetMessagePresenter();

int MyMessageDlg(const QString &text, TTipoMensagem tipo, TBotoesMensagem botoes, TBotaoPadrao padrao);

QString NOMES_SIMNAO(bool value);

// Halves round away from zero; see the comment in the source.
double MyRoundTo(double value, int8_t digits);
int64_t MyRound(double value);

bool ValidarCPF(const QString &text);

// True when the text is a valid date written day/month/year.
bool isDate(const QString &text);

// Age in whole years; -1 when a part is empty, -2 when the date is invalid.
int CalculateAge(const QString &day, const QString &month, const QString &year);
// The clock CalculateAge reads "today" from; tests replace it.
void SetTodayProvider(std::function<QDate()> provider);
QDate Today();

// Opens a file or address with the desktop's default program. The result is ignored.
void ShellOpen(void *handle, const QString &path);

// A double as the general format with 15 significant digits writes it, with
// the locale's decimal separator ("1.5", "0.0001", "1E-5", "1E20").
QString FloatToStr(double value);

// Makes the C library read the local time zone file once, instead of
// checking it on every local date-time conversion (listing thousands of
// examinees converts a date per row). Call at the start of main.
void PrepararFusoHorario();
