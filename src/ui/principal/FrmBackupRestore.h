#pragma once

#include "services/ProcessoInterfaces.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

// The progress window of backup and restore: a fixed 433 x 103 window
// without title-bar buttons, centred on the screen, with a white message
// band, a smooth progress bar and a white band below it. It is also the
// processes' way to the desktop: the file dialogs, plain messages and the
// wait cursor, all shown over its owner, the main window.
//
// Usage: TfrmBackupRestore frm(mainWindow); TProcessoBackup p(frm); p.Executar();
class TfrmBackupRestore : public QDialog, public IFormularioProcesso
{
    Q_OBJECT
public:
    explicit TfrmBackupRestore(QWidget *owner = nullptr);
    ~TfrmBackupRestore() override;

    IJanelaPrincipal *GetJanelaPrincipal() override;
    QString GetMensagem() const override;
    void SetMensagem(const QString &mensagem) override;
    int GetProgresso() const override;
    void SetProgresso(int percentual) override;
    void Mostrar() override;
    void Fechar() override;
    bool EscolherArquivoParaSalvar(const RDialogoArquivo &dialogo, QString *arquivo) override;
    bool EscolherArquivoParaAbrir(const RDialogoArquivo &dialogo, QString *arquivo) override;
    void ShowMessage(const QString &texto) override;
    // A warning box: the text and the first items in it, every item in the
    // box's details when there are more.
    void MostrarAviso(const QString &texto, const QStringList &itens) override;
    void MostrarCursorEspera() override;
    void RestaurarCursor() override;
    void ProcessarMensagens() override;

    // The file the next question for a file to open answers, without a
    // dialog; empty (the default) shows the dialog.
    void SetArquivoParaAbrir(const QString &arquivo) { FArquivoParaAbrir = arquivo; }

    QLabel *MensagemLabel() const { return FMensagem; }
    QProgressBar *ProgressBar() const { return FProgresso; }

    // "Backup QVT|*.bqvt" as a Qt file dialog filter: "Backup QVT (*.bqvt)".
    static QString FiltroQt(const QString &filtro);

    // How many items of a warning its box shows in its own text.
    static constexpr int ItensNoTexto = 10;

protected:
    // No closing by the user while the work runs.
    void reject() override {}

private:
    bool EscolherArquivo(const RDialogoArquivo &dialogo, bool salvar, QString *arquivo);

    class TJanelaPrincipal;
    QLabel *FMensagem;
    QProgressBar *FProgresso;
    std::unique_ptr<TJanelaPrincipal> FJanelaPrincipal;
    int FCursoresPendentes = 0;
    QString FArquivoParaAbrir;
};
