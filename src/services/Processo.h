#pragma once

#include "services/ProcessoInterfaces.h"

#include <QString>

#include <exception>

// How the last run of a process ended.
enum class TResultadoProcesso {
    rpNaoExecutado, // Executar not called yet
    rpCancelado,    // ExecutarAntes said no: a dialog was cancelled, a question answered No
    rpConcluido,    // the operation ran to its end
    rpIncompleto,   // it ran to its end but left something out, and said what (a backup missing some images)
    rpFalhou,       // the operation failed (and reported it), or an exception left Executar
};

// A long operation run with the main window disabled: it asks what it needs
// (ExecutarAntes), works with the progress window shown (ExecutarOperacao)
// and finishes (ExecutarDepois). The main window is enabled again whatever
// happens.
class TAbstractProcesso
{
public:
    // The progress window is not owned; its owner window, when it has one,
    // is the main window.
    explicit TAbstractProcesso(IFormularioProcesso &formulario);
    virtual ~TAbstractProcesso() = default;

    TAbstractProcesso(const TAbstractProcesso &) = delete;
    TAbstractProcesso &operator=(const TAbstractProcesso &) = delete;

    virtual void Executar();

    TResultadoProcesso GetResultado() const { return FResultado; }
    // The failure's message when the result is rpFalhou.
    QString GetMensagemErro() const { return FMensagemErro; }

protected:
    virtual bool ExecutarAntes() = 0;
    virtual void ExecutarOperacao() = 0;
    virtual void ExecutarDepois() = 0;

    // For operations that catch and report their own failure.
    void RegistrarFalha(const QString &mensagem);
    // For operations that end with something left out, once they said what.
    void RegistrarIncompleto();

    IFormularioProcesso &GetFormulario() { return FFormulario; }

private:
    void HabilitarJanelaPrincipal();

    IFormularioProcesso &FFormulario;
    IJanelaPrincipal *FJanelaPrincipal;
    TResultadoProcesso FResultado = TResultadoProcesso::rpNaoExecutado;
    QString FMensagemErro;
};

// A process that needs the main database closed for its whole run: closed
// before the user is asked anything, opened again (with the schema check)
// afterwards, also when the run fails or is cancelled.
class TAbstractProcessoDesligaBancoDeDados : public TAbstractProcesso
{
public:
    using TAbstractProcesso::TAbstractProcesso;

    void Executar() override;
};

// Backup and restore: a backup file chosen by the user, and the folder the
// paths stored in it are relative to.
class TAbstractProcessoBackupRestore : public TAbstractProcessoDesligaBancoDeDados
{
public:
    // An empty base folder means the program's own folder.
    explicit TAbstractProcessoBackupRestore(IFormularioProcesso &formulario, const QString &diretorioBase = QString());

    // Whether the file's extension is ".bqvt", in any letter case. When not,
    // tells the user and logs a warning.
    bool ExtensaoArquivoEstaCorreta(const QString &arquivo);

    QString GetArquivoBackup() const { return FArquivoBackup; }
    QString GetDiretorioBase() const { return FDiretorioBase; }

    static const QString Filtro;
    static const QString ExtensaoPadrao;

protected:
    // The same test without telling anyone.
    static bool TemExtensaoBackup(const QString &arquivo);

    QString FArquivoBackup;

private:
    QString FDiretorioBase;
};

// An exception's message, whatever its class.
QString MensagemDaExcecao(const std::exception &e);
