#pragma once

#include "ui/aplicacao/RotuloElidido.h"

#include <QMainWindow>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class TCandidato;
class TCandidatos;
class TCandidatosModel;
class TGridCandidatos;

// The group tree of the main window. It accepts an assessment dragged from
// the grid and dropped on one of its groups; a drop on empty space is
// refused.
class TArvoreGrupos : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole + 1;

    explicit TArvoreGrupos(QWidget *parent = nullptr);

signals:
    void candidatoSolto(QTreeWidgetItem *grupo, int32_t candidatoID);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The main window: the grid of assessments (one thumbnail per examinee) with
// its filters, order and searches, the tree of groups in which assessments
// are filed, and the way into every other function: a new test, opening one
// in the test wizard, the record sheet, deleting a test, backup and restore,
// the tutorial videos and the manual.
//
// Every action runs guarded: a business error (validation, database) is
// shown and the window stays as it was before the action.
class TfrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    // Group edit modes.
    static constexpr int ModoNenhum = 0;
    static constexpr int ModoAdicionar = 1;
    static constexpr int ModoRenomear = 2;

    static const QString NomeFabricante;
    static const QStringList Creditos;

    explicit TfrmPrincipal(QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    // Panel animations; off, the panels open and close at once.
    static void SetAnimacoes(bool ligadas);

    // Listing and groups.
    void PopulaGridView();
    void PopulaGrupos();
    void SelecionarGrupo(QTreeWidgetItem *node);
    void ShowPath(QTreeWidgetItem *node);
    void ShowCommandButtons();
    void ShowGroupPanel(bool mostrar);
    void ShowBkpPanel(bool mostrar);

    // Actions, as the buttons, keys and menus run them (unguarded: callers
    // from the user interface go through the guard).
    void AfterFormShow();
    void OpcaoBusca(int tag);
    void btnBuscarClick();
    void btnLimparFiltroClick();
    void tvGroupsClick(QTreeWidgetItem *node);
    void btnAddNodeClick();
    void btnEditNodeClick();
    void btnDeleteNodeClick();
    void btnOKClick();
    void btnCancelClick();
    void tvGroupsDragDrop(QTreeWidgetItem *node, int32_t candidatoID);
    void viewGridDblClick();
    void btnAdicionarClick();
    void ExcluirTeste1Click();
    void PopupMenu1Popup();
    void mnuRelatorioClick();
    void btnBackupClick();
    void btnRestoreClick();
    // The restore of this backup, offered as the button offers it but without
    // asking for the file (a .bqvt opened from the desktop).
    void RestaurarArquivo(const QString &arquivo);
    void btnVideosClick();
    void btnManualClick();
    void btnListClick();
    void btnBackupGroupClick();
    void sbQVT2MouseDown();
    void btnSairClick();

    // Opens the examinee in the test wizard (after the document notice).
    void MostraFormularioTeste(TCandidato &candidato);

    // State, for the screens that follow and for checks.
    TCandidatosModel *Modelo() const { return FModelo; }
    TGridCandidatos *Grid() const { return viewGrid; }
    TArvoreGrupos *Arvore() const { return tvGroups; }
    QTreeWidgetItem *GrupoSelecionado() const { return FGrupoSelecionado; }
    int ModoEdicao() const { return FModoEdicao; }
    bool PainelGruposVisivel() const { return FPainelGrupos; }
    bool PainelConfiguracaoVisivel() const { return FPainelConfiguracao; }
    TRotuloElidido *PainelStatus(int i) const { return FStatus[i]; }
    QMenu *MenuContexto() const { return PopupMenu1; }
    QAction *AcaoRelatorio() const { return mnuRelatorio; }
    QAction *AcaoExcluir() const { return ExcluirTeste1; }
    QTreeWidgetItem *ItemDoGrupo(int32_t id) const;

protected:
    void showEvent(QShowEvent *event) override;
    // Sets a status bar panel's text, whole in its tooltip.
    void MostrarNoStatus(int painel, const QString &texto);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void MontaGrupos(QTreeWidgetItem *node, int32_t idPai, const class TGrupos &grupos);
    QTreeWidgetItem *AdicionaGrupo(QTreeWidgetItem *pai, const QString &nome, int32_t id);
    void AnimarPainel(bool abrir);
    void AnimarComandosGrupo();
    void Acao(const std::function<void()> &acao);
    int32_t IdCandidatoSelecionado() const;

    QWidget *CriarBarraSuperior();
    QWidget *CriarBarraComandos();
    QWidget *CriarPainelLateral();
    QWidget *BotaoConfiguracao(QPushButton *&botao, const QString &nome, int desenho, const QString &titulo,
                               const QString &dica, const QString &linha2);

    TCandidatosModel *FModelo;
    QTreeWidgetItem *FGrupoSelecionado = nullptr;
    bool FPainelGrupos = false;
    bool FPainelConfiguracao = false;
    bool FComandosGrupoMostrados = false;
    int FModoEdicao = ModoNenhum;
    int FCreditos = 0;
    bool FMostrado = false;
    bool FMontandoArvore = false;
    QVariantAnimation *FAnimacaoPainel = nullptr;

    QPushButton *btnAdicionar;
    QPushButton *btnSair;
    QPushButton *btnBackupGroup;
    QPushButton *btnList;
    QCheckBox *chkPendentes;
    QCheckBox *chkFinalizados;
    QRadioButton *radAlfabetica;
    QRadioButton *radCronologica;
    QButtonGroup *FGrupoBusca;
    QRadioButton *radNome;
    QRadioButton *radNumero;
    QRadioButton *radData;
    QLineEdit *edtBuscaNome;
    QLineEdit *edtBuscaNumero;
    QDateEdit *edtBuscaData;
    QPushButton *btnBuscar;
    QPushButton *btnLimparFiltro;
    QWidget *pnGroups;
    QStackedWidget *FPilhaLateral;
    QPushButton *btnBackup;
    QPushButton *btnRestore;
    QPushButton *btnVideos;
    QPushButton *btnManual;
    TArvoreGrupos *tvGroups;
    QWidget *pnGroupCommands;
    class QSpacerItem *FEspacoEsquerdo;
    class QSpacerItem *FEspacoDireito;
    QPushButton *btnAddNode;
    QPushButton *btnDeleteNode;
    QPushButton *btnEditNode;
    QLineEdit *edtNodeName;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    TGridCandidatos *viewGrid;
    QMenu *PopupMenu1;
    QAction *mnuRelatorio;
    QAction *ExcluirTeste1;
    TRotuloElidido *FStatus[4];
};
