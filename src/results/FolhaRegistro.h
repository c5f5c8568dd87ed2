#pragma once

#include "Impressao.h"

#include <QImage>
#include <QString>

#include <memory>

class TCandidato;
class TDiagnostico;

// The two pictures the record sheet places, from the program's resources:
// the product logo (50 x 50 pixels) and the maker logo (147 x 52 pixels).
QImage LogoProduto();
QImage LogoFabricante();

// The one-page record sheet of an assessment: the examinee's data, then the
// six analysis types with their rows, hand graphs and interpretation texts.
// One object per printout: create it, call visualizarFolha once, free it.
class TFolhaRegistro
{
public:
    // Picture sizes become inches at this resolution (screen pixels).
    static constexpr double PIXELS_POR_POLEGADA_LOGOS = 96.0;
    static const QString TITULO_DOCUMENTO;

    // Takes the print object, with preview and progress display on.
    explicit TFolhaRegistro(std::unique_ptr<TImpressaoFolha> impressao);
    ~TFolhaRegistro();

    TFolhaRegistro(const TFolhaRegistro &) = delete;
    TFolhaRegistro &operator=(const TFolhaRegistro &) = delete;

    // Composes the sheet through the print object: the diagnosis must have
    // its variables collected (montarListaDeVariaveis). False when the print
    // object could not make the document (its GetMensagemErro says why).
    bool visualizarFolha(TCandidato &candidato, TDiagnostico &diagnostico, const QString &tabela,
                         const QImage &logoProduto, const QImage &logoFabricante, const QString &descricaoTabela);

    // The page head and the examinee box.
    void montarCabecalho(const QString &descricaoTabela, const QImage &logoProduto, const QImage &logoFabricante);
    // One labelled field at (x, y) whose value ends before limite (the next
    // field's or the frame's x), cut with "…" when longer. With quebrar the
    // value is word-wrapped from just below the label's line, and its lines
    // stop above fundo, the last one cut with "…" when text remains.
    void imprimirCabecalho(const QString &rotulo, const QString &valor, bool quebrar, double x, double &y,
                           double limite, double fundo = 0);
    // The result table of the six analysis types.
    void montarFolhaRegistro();
    // x at which the text, in the current font, is centred in [esquerda, direita].
    double obterCentro(const QString &texto, double esquerda, double direita) const;
    double obterTamanhoEmPolegadas(const QString &texto) const;

    TImpressaoFolha &GetImpressao() const { return *FImpressao; }
    double GetMargemSuperior() const { return FMargemSuperior; }
    double GetMargemInferior() const { return FMargemInferior; }
    double GetMargemEsquerda() const { return FMargemEsquerda; }
    double GetMargemDireita() const { return FMargemDireita; }

private:
    TPaginaImpressao &Pagina() const;

    // Inches; bottom and right are positions from the page origin.
    double FMargemSuperior = 0.1;
    double FMargemInferior = 10.5;
    double FMargemEsquerda = 0.2;
    double FMargemDireita = 8.0;
    std::unique_ptr<TImpressaoFolha> FImpressao;
    TCandidato *FCandidato = nullptr;
    TDiagnostico *FDiagnostico = nullptr;
    QString FTabela;
    // The page being drawn, while the print object runs the drawing.
    std::unique_ptr<TPaginaImpressao> FPagina;
};
