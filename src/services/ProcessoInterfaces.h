#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// What a process (backup, restore) needs of the screen. The services layer
// links no widgets: the desktop program implements these with its windows
// (ui/FrmBackupRestore), the command-line companion on the terminal, and the
// tests with TScriptedFormularioProcesso below.

// The main window, which a process disables while it runs.
class IJanelaPrincipal
{
public:
    virtual ~IJanelaPrincipal() = default;
    virtual void SetHabilitada(bool habilitada) = 0;
    virtual bool GetHabilitada() const = 0;
};

// A file dialog as the processes ask for it. Filtro is written
// "Descrição|*.ext" and ExtensaoPadrao has no dot; it is added when the user
// types a name without an extension.
struct RDialogoArquivo
{
    QString Titulo;
    QString NomePadrao;
    QString DiretorioInicial;
    QString Filtro;
    QString ExtensaoPadrao;
};

// The progress window of a process (TfrmBackupRestore on the desktop) and the
// few desktop services a process reaches through it: the file dialogs and
// plain messages shown over the main window, the wait cursor and letting the
// user interface catch up.
class IFormularioProcesso
{
public:
    virtual ~IFormularioProcesso() = default;

    // The window that owns the progress window; null when the owner is not a
    // window (the command-line companion, tests).
    virtual IJanelaPrincipal *GetJanelaPrincipal() = 0;

    virtual QString GetMensagem() const = 0;
    virtual void SetMensagem(const QString &mensagem) = 0;
    // Position of the progress bar, 0 to 100. Also lets pending window events
    // run, so the window stays drawn while the work goes on.
    virtual int GetProgresso() const = 0;
    virtual void SetProgresso(int percentual) = 0;
    // Shows the window without making it modal; Fechar hides it again.
    virtual void Mostrar() = 0;
    virtual void Fechar() = 0;

    // False when the user cancels; otherwise the chosen path.
    virtual bool EscolherArquivoParaSalvar(const RDialogoArquivo &dialogo, QString *arquivo) = 0;
    virtual bool EscolherArquivoParaAbrir(const RDialogoArquivo &dialogo, QString *arquivo) = 0;
    // The plain information box: the text, one OK button, the application's
    // title as caption.
    virtual void ShowMessage(const QString &texto) = 0;
    // A warning that the work ended with something left out: the text, then
    // every item left out with why, each one named.
    virtual void MostrarAviso(const QString &texto, const QStringList &itens) = 0;
    virtual void MostrarCursorEspera() = 0;
    virtual void RestaurarCursor() = 0;
    virtual void ProcessarMensagens() = 0;
};

// Answers file dialogs from a queue and records everything it is asked to do,
// in order. Used by the tests, and by the command-line companion, which knows
// the file before the process asks for it.
class TScriptedFormularioProcesso : public IFormularioProcesso
{
public:
    // With a main window, the form reports its enabling to Eventos().
    explicit TScriptedFormularioProcesso(bool comJanelaPrincipal = true);

    // Next answer of a file dialog; an empty path answers "cancel". With the
    // queue empty the dialogs are cancelled.
    void QueueArquivo(const QString &arquivo) { FArquivos.push_back(arquivo); }

    IJanelaPrincipal *GetJanelaPrincipal() override;
    QString GetMensagem() const override { return FMensagem; }
    void SetMensagem(const QString &mensagem) override;
    int GetProgresso() const override { return FProgresso; }
    void SetProgresso(int percentual) override;
    void Mostrar() override;
    void Fechar() override;
    bool EscolherArquivoParaSalvar(const RDialogoArquivo &dialogo, QString *arquivo) override;
    bool EscolherArquivoParaAbrir(const RDialogoArquivo &dialogo, QString *arquivo) override;
    void ShowMessage(const QString &texto) override;
    void MostrarAviso(const QString &texto, const QStringList &itens) override;
    void MostrarCursorEspera() override;
    void RestaurarCursor() override;
    void ProcessarMensagens() override;

    // One line per call: "desabilitada", "habilitada", "mostrar", "fechar",
    // "cursor espera", "cursor restaurado", "mensagens", "dialogo salvar",
    // "dialogo abrir", "ShowMessage <texto>", "MostrarAviso <texto>".
    // Mensagens() holds the plain messages and the warnings, each item of a
    // warning on a line of its own after its text.
    const QStringList &Eventos() const { return FEventos; }
    const std::vector<RDialogoArquivo> &Dialogos() const { return FDialogos; }
    const QStringList &Mensagens() const { return FMensagens; }
    // Every position the bar was given, in order.
    const std::vector<int> &Progressos() const { return FProgressos; }
    bool GetVisivel() const { return FVisivel; }
    bool GetJanelaHabilitada() const { return FJanela.Habilitada; }

private:
    class TJanela : public IJanelaPrincipal
    {
    public:
        explicit TJanela(QStringList &eventos) : FEventos(eventos) {}
        void SetHabilitada(bool habilitada) override;
        bool GetHabilitada() const override { return Habilitada; }
        bool Habilitada = true;

    private:
        QStringList &FEventos;
    };

    bool Escolher(const RDialogoArquivo &dialogo, QString *arquivo);

    bool FComJanela;
    QStringList FEventos;
    TJanela FJanela{FEventos};
    QString FMensagem = QStringLiteral("Aguarde até que o backup/restore seja concluído...");
    int FProgresso = 0;
    bool FVisivel = false;
    std::vector<QString> FArquivos;
    std::vector<RDialogoArquivo> FDialogos;
    QStringList FMensagens;
    std::vector<int> FProgressos;
};
