#pragma once

#include "ui/assistente/FormWizard.h"

#include "imagem/LeitorImagemFolha.h"
#include "ui/scanner/Scanner.h"

#include "model/Vocabulario.h"

#include <QHash>
#include <QImage>
#include <QStringList>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TAbstractObject;
class TFolhaDeTeste;
class TVisualizadorFolha;

// Step 2 of the test wizard, "Captura das Folhas": each of the six sheets
// comes in from a scanner or an image file, gets its printed number and its
// type, and is stored at once (its row with the examinee, its image as a
// JPEG file). The page lists the sheets, shows the selected one, deletes
// them, and keeps the wizard here until a sheet of every type is present.
//
// Scanning and reading files never block the window: the scanner runs in
// the helper program (TScanner), files are decoded on a worker thread, and
// the page goes on when they answer; the progress bar shows only while they
// work. A sheet whose image file is missing is listed and marked; it can be
// deleted or its image loaded again. A sheet given the wrong type gets the
// right one with "Alterar Tipo" (its image file renamed with it), as long as
// none of its sub-tests was analysed.
class TfrmPasso2 : public TFormWizard
{
    Q_OBJECT
public:
    static constexpr int TempoValidacao = 3000;
    // How long the full bar stays after an image arrived.
    static constexpr int TempoProgressoCompleto = 1500;
    // The page states: 0 a new sheet, 2 a sheet selected.
    static constexpr int EstadoNovaFolha = 0;
    static constexpr int EstadoFolhaSelecionada = 2;

    explicit TfrmPasso2(QWidget *parent = nullptr);
    ~TfrmPasso2() override;

    QString GetCaption() const override;
    void FormShow() override;
    void FormActivate() override;
    void ChangingToNextPage(bool &allow) override;
    void ChangeToPreviousPage() override;
    void BeforeCancel(bool &allow) override;
    void GetButtonCaption(QString &previous, QString &next) const override;

    // Display name of a scanner's SANE device name.
    static QString ScannerEHomologado(const QString &nomeDriver);

    void PopulaListaDeScanners();
    void PopulaFolhasDeTeste();
    void setEstadoDaTela(int estado);
    RParametrosAquisicao FillIn() const;
    // The click of "Adicionar": checks, then acquires or opens the image;
    // the sheet is created when the image arrives.
    void carregarFolha();
    void edtNumFolhaExit();
    void lvFolhasDeTesteSelectItem(int linha);
    void btnExcluirClick();
    // Asks the new type of the selected sheet, then AlterarTipoDaFolha.
    void btnAlterarTipoClick();
    // The selected sheet takes the type, its image file the type's name, and
    // the examinee is saved; on any failure the sheet, its row and its file
    // stay as they were.
    void AlterarTipoDaFolha(TFolhaDeTeste *folha, TTipoFolha novo);
    void btnNovaFolhaClick();
    void ieFolhaProgress(int percentual);
    void AfterFolhaDeTesteInsert(TAbstractObject *sender);
    void AfterFolhaDeTesteUpdate(TAbstractObject *sender);
    void CancelarAquisicao();

    // For the tests and the accessibility tree.
    int Estado() const { return FEstado; }
    bool Ocupada() const { return FOcupada; }
    bool ProcurandoScanners() const;
    const QStringList &NomesDrivers() const { return FNomesDrivers; }
    QStringList ArquivosAusentes() const { return FArquivosAusentes; }
    TScanner *Scanner() const { return FScanner; }
    // Chooses the file of the open dialog without showing it (tests).
    void SetArquivoEscolhido(std::optional<QString> arquivo) { FArquivoEscolhido = std::move(arquivo); }

signals:
    // The scanner list was filled (or found empty).
    void ScannersListados();
    // Every click of "Adicionar" ends here: with a stored sheet or without one.
    void AdicaoTerminada(bool folhaArmazenada);
    // The selected sheet's image is on screen (or its absence is).
    void ImagemExibida();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Raises the business error when a stored sheet already has the number.
    void VerificarNumero();
    void OcultarProgresso();
    // Empties the view: image, message, and a read still running.
    void LimparImagem();
    void ImagemDaFolhaCarregada(bool sucesso);
    void NumerarLinhas();
    void ConectarNotificacoes(TFolhaDeTeste *folha);
    void SetOcupada(bool ocupada);
    void DispositivosListados(const QList<RDispositivoScanner> &dispositivos, const QString &erro);
    void AtualizarEscolhaDaFonte();
    void MostrarDica();
    void AbrirArquivo();
    void ArquivoLido(const QString &arquivo, RImagemFolhaLida lida);
    void AquisicaoTerminada(TResultadoAquisicao resultado, const QImage &imagem, const QString &mensagem);
    // A sheet with a plausible resolution, from a file or the scanner.
    void ImagemObtida(const RImagemFolhaLida &imagem);
    // Asks the resolution when the image states none; false when the user
    // gave none (the sheet is then not taken).
    bool GarantirResolucao(RImagemFolhaLida &lida, const QString &origem, int tipoPergunta);
    void Finalizar(bool armazenada);
    void ExibirImagemDaFolha(TFolhaDeTeste *folha);
    void VerificarArquivos();
    TFolhaDeTeste *FolhaDaLinha(int linha) const;

    QLabel *lblNumFolha;
    QLineEdit *edtNumFolha;
    QLabel *lblTipoFolha;
    QComboBox *cmbTiposDeFolha;
    QGroupBox *grpAcao;
    QRadioButton *rdScaner;
    QRadioButton *rdArquivo;
    QLabel *lblSources;
    QComboBox *cmbSources;
    QPushButton *btnProcurar;
    QLabel *lblDicaScanner;
    QPushButton *btnNovaFolha;
    QPushButton *btnExcluir;
    QPushButton *btnAlterarTipo;
    QPushButton *btnAdicionar;
    QPushButton *btnCancelarAquisicao;
    QTreeWidget *lvFolhasDeTeste;
    QLabel *lblAviso;
    QProgressBar *pbView;
    QLabel *lblProgress;
    TVisualizadorFolha *ieFolha;
    QTimer *tmrValidacao;
    QTimer *tmrProgresso;

    TScanner *FScanner;
    QStringList FNomesDrivers;
    int FEstado = EstadoNovaFolha;
    int FLinhaSelecionada = -1;
    bool FOcupada = false;
    bool FPopulando = false;
    QStringList FArquivosAusentes;
    int FFins = 0; // adds ended
    // A number found used is said once: leaving the field for the message,
    // or after Enter already added, does not say it again.
    int32_t FNumeroRecusado = 0;

    // The add under way.
    struct RAdicao
    {
        int32_t Numero = 0;
        TTipoFolha Tipo = TTipoFolha::Lineogramas;
        TFolhaDeTeste *Recarregar = nullptr; // a listed sheet whose image is loaded again
    };
    RAdicao FAdicao;
    // Images of new sheets, written when their row is inserted.
    QHash<TFolhaDeTeste *, RImagemFolhaLida> FImagensPendentes;
    std::optional<QString> FArquivoEscolhido;

public:
    // Controls, for the tests.
    QLineEdit *NumFolha() const { return edtNumFolha; }
    QComboBox *TiposDeFolha() const { return cmbTiposDeFolha; }
    QComboBox *Sources() const { return cmbSources; }
    QRadioButton *Scaner() const { return rdScaner; }
    QRadioButton *Arquivo() const { return rdArquivo; }
    QLabel *RotuloNumFolha() const { return lblNumFolha; }
    QLabel *RotuloTipoFolha() const { return lblTipoFolha; }
    QLabel *RotuloSources() const { return lblSources; }
    QLabel *DicaScanner() const { return lblDicaScanner; }
    QLabel *Aviso() const { return lblAviso; }
    QPushButton *BotaoAdicionar() const { return btnAdicionar; }
    QPushButton *BotaoExcluir() const { return btnExcluir; }
    QPushButton *BotaoNovaFolha() const { return btnNovaFolha; }
    QPushButton *BotaoAlterarTipo() const { return btnAlterarTipo; }
    QPushButton *BotaoCancelar() const { return btnCancelarAquisicao; }
    QTreeWidget *ListaFolhas() const { return lvFolhasDeTeste; }
    QProgressBar *Progresso() const { return pbView; }
    QLabel *RotuloProgresso() const { return lblProgress; }
    TVisualizadorFolha *Visualizador() const { return ieFolha; }
    QTimer *TimerValidacao() const { return tmrValidacao; }
};
