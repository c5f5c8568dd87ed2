#pragma once

#include "ui/assistente/FormWizard.h"

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDiagnostico;
class TImpressaoFolha;

// Step 4 of the test wizard, "Resultado da Mensuração": the tetron table and
// the analysis type chosen, the diagnosis images for them, the variables the
// table cannot classify and the interpretation text of the type. Prints the
// record sheet, also on a hidden page for the main window's context menu.
class TfrmPasso4 : public TFormWizard
{
    Q_OBJECT
public:
    static constexpr int MAX_INTERPRETACAO = 180;

    explicit TfrmPasso4(QWidget *parent = nullptr);
    ~TfrmPasso4() override;

    QString GetCaption() const override;
    void GetButtonCaption(QString &previous, QString &next) const override;
    void BeforeCancel(bool &allow) override { allow = true; }
    void FormActivate() override;
    void PrintReport() override;

    // The record sheet preview of the examinee (the main window's context
    // menu uses a hidden page for it).
    void PrintReportCandidato(TCandidato &candidato);

    // Writes the record sheet of the wizard's examinee to a PDF file; false
    // when no table is chosen or the file could not be written.
    bool SalvarPdf(const QString &arquivo);
    // "<examinee name> - <application date yyyy-mm-dd>.pdf", without the
    // characters a file name cannot hold.
    static QString NomeArquivoPdf(const TCandidato &candidato);

    // The print object of the record sheet: the preview unless replaced (tests).
    using TFabricaImpressao = std::function<std::unique_ptr<TImpressaoFolha>(QWidget *janela)>;
    void SetFabricaImpressao(TFabricaImpressao fabrica) { FFabricaImpressao = std::move(fabrica); }

    TDiagnostico *GetDiagnostico() const { return FDiagnostico.get(); }
    const QString &GetTabelaSelecionada() const { return FTabela; }

private:
    void FormDestroy();
    void lvTabelasTetronsSelectItem(QTreeWidgetItem *atual, QTreeWidgetItem *anterior);
    void lvTipoAnaliseSelectItem(QTreeWidgetItem *atual, QTreeWidgetItem *anterior);
    void txtInterpretacaoChange();
    void btnSalvarPdfClick();
    TCandidato *CandidatoComTabela();
    void PrepararDiagnostico(TCandidato &candidato);
    void MostrarImagem(QLabel *label, const QImage &imagem);
    void MostrarInterpretacao(bool visivel);
    void AtualizarContador();
    int TipoSelecionado() const;

    std::unique_ptr<TDiagnostico> FDiagnostico;
    QString FTabela;
    bool FAjustandoTexto = false;
    TFabricaImpressao FFabricaImpressao;

    QTreeWidget *lvTabelasTetrons;
    QTreeWidget *lvTipoAnalise;
    QLabel *imgCabecalho;
    QLabel *imgAreaDados;
    QLabel *lblInterpretacao;
    QLabel *lblTipoInterpretacao;
    QPlainTextEdit *txtInterpretacao;
    QLabel *lblNumCarac;
    QLineEdit *txtTetronsNaoEncontrados;
    QLabel *lblTetronsNaoEncontrados;
    QPushButton *btnSalvarPdf;
};
