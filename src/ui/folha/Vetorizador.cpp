/*
 * Bridges the marking's vector elements, measured in millimetres, and the sheet view's drawable
 * objects, measured in image pixels, in both directions. Desenhar creates or reuses a view object
 * for an element and stores the object's handle back in the element. CriaElemento reads a
 * user-drawn object into a new element carrying that handle. The mouse mode follows the current
 * drawing command unless area selection is on, which takes precedence. View signals reach the
 * bridge's listeners through a private receiver object, and MostrarTestesConfirmados maps the
 * marks of other confirmed tests from their areas back onto the whole sheet.
 */
#include "ui/folha/Vetorizador.h"

#include "ui/folha/VisualizadorFolha.h"

#include "analysis/AnalysisExceptions.h"
#include "core/Configuracao.h"
#include "core/Exceptions.h"
#include "geometry/PoliLinha.h"
#include "geometry/Ponto.h"
#include "geometry/Quadrado.h"
#include "geometry/Reta.h"
#include "model/Teste.h"

namespace {

// Colours are stored as 0x00BBGGRR.
QColor CorDe(int32_t cor)
{
    // Red is the low byte and blue the third: 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(cor & 0xff, (cor >> 8) & 0xff, (cor >> 16) & 0xff);
}

Qt::PenStyle EstiloDe(TPenStyle estilo)
{
    switch (estilo) {
    case TPenStyle::psSolid: return Qt::SolidLine;
    case TPenStyle::psDash: return Qt::DashLine;
    case TPenStyle::psDot: return Qt::DotLine;
    case TPenStyle::psDashDot: return Qt::DashDotLine;
    case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPenStyle::psClear: return Qt::NoPen;
    // The inside-frame style has no Qt pen style of its own and is drawn as a solid line.
    case TPenStyle::psInsideFrame: return Qt::SolidLine;
    }
    // Reached only by a value outside the listed enumerators.
    return Qt::SolidLine;
}

} // namespace

bool AreaGiradaParaMarcar(TMao mao, TTiposDeTeste tipo)
{
    // True only for a left-hand Escadas or Circulos test; every other pair is marked unturned.
    return mao == TMao::Esquerda && (tipo == TTiposDeTeste::Escadas || tipo == TTiposDeTeste::Circulos);
}

TVetorizador::TVetorizador(TVisualizadorFolha &view)
    : FView(view)
{
    // FReceptor is the context of every connection, so Qt drops them all when that member is
    // destroyed with the bridge, and no lambda runs on a destroyed this.
    QObject::connect(&FView, &TVisualizadorFolha::NovoObjeto, &FReceptor, [this](int h) { EmitirNovoObjeto(h); });
    QObject::connect(&FView, &TVisualizadorFolha::MouseSolto, &FReceptor,
                     [this](Qt::MouseButton botao, const QPoint &p) { EmitirMouseUp(botao, p.x(), p.y()); });
    QObject::connect(&FView, &TVisualizadorFolha::DuploClique, &FReceptor, [this](const QPoint &) { EmitirDblClick(); });
    QObject::connect(&FView, &TVisualizadorFolha::ObjetoMovidoRedimensionado, &FReceptor,
                     [this](int h) { EmitirObjetoMovidoRedimensionado(h); });
    QObject::connect(&FView, &TVisualizadorFolha::ObjetoSelecionado, &FReceptor, [this](int h) { EmitirObjetoSelecionado(h); });
    QObject::connect(&FView, &TVisualizadorFolha::SelecaoDeObjetosAlterada, &FReceptor,
                     [this] { EmitirSelecaoDeObjetosAlterada(); });
    QObject::connect(&FView, &TVisualizadorFolha::SelecaoAlterada, &FReceptor, [this] { EmitirAreaSelecionadaAlterada(); });
    QObject::connect(&FView, &TVisualizadorFolha::TextoStatusAlterado, &FReceptor,
                     [this](const QString &texto) { EmitirTextoDeStatus(texto); });
    FComando = TComandoDesenho::cdNenhum;
    // The bridge takes over the view's current area-selection state instead of forcing a mode at
    // construction.
    FSelecaoDeArea = FView.GetModoMouse() == TModoMouseFolha::SelecionarArea;
    // What the user is drawing shows in the colour it will keep once read.
    FView.SetCorDesenho(CorDe(getConfiguracao().CorElementoPrincipal));
}

TVetorizador::~TVetorizador() = default;

TComandoDesenho TVetorizador::GetComando() const
{
    return FComando;
}

void TVetorizador::SetComando(TComandoDesenho comando)
{
    VerificarComando(comando);
    FComando = comando;
    // Choosing a command always leaves area selection, so the new command's mode takes effect at
    // once.
    FSelecaoDeArea = false;
    AplicarModo();
}

void TVetorizador::AplicarModo()
{
    // Area selection overrides the command; turning it off restores the mode of the command still
    // held in FComando.
    if (FSelecaoDeArea) {
        FView.SetModoMouse(TModoMouseFolha::SelecionarArea);
        return;
    }
    switch (FComando) {
    case TComandoDesenho::cdReta: FView.SetModoMouse(TModoMouseFolha::Reta); break;
    case TComandoDesenho::cdPoliLinha: FView.SetModoMouse(TModoMouseFolha::PoliLinha); break;
    case TComandoDesenho::cdQuadrado: FView.SetModoMouse(TModoMouseFolha::Retangulo); break;
    case TComandoDesenho::cdSelecionar: FView.SetModoMouse(TModoMouseFolha::SelecionarObjetos); break;
    case TComandoDesenho::cdNenhum: FView.SetModoMouse(TModoMouseFolha::Nenhum); break;
    }
}

void TVetorizador::Desenhar(TElementoGrafico &elemento)
{
    VerificarElementoDesenhavel(elemento);
    auto *reta = dynamic_cast<TReta *>(&elemento);
    auto *ponto = dynamic_cast<TPonto *>(&elemento);
    auto *poliLinha = dynamic_cast<TPoliLinha *>(&elemento);
    auto *quadrado = dynamic_cast<TQuadrado *>(&elemento);

    // An element whose object is gone (or never was) gets a new one.
    int32_t h = elemento.GetIDObjeto();
    // A handle is reused only if it still names an object in the view; any other value gets a
    // fresh object, and the element's handle is replaced.
    if (h == TElementoGrafico::IDObjetoNaoExibido || h < 0 || !FView.ExisteObjeto(h)) {
        // The object is created as a line; its real type is set below for every kind.
        h = FView.AdicionarObjeto(TTipoObjetoVetorial::Reta);
        elemento.SetIDObjeto(h);
    }
    FView.SetNome(h, elemento.GetNome());
    FView.SetEstiloCaneta(h, EstiloDe(elemento.GetEstilo()));
    // Elements drawn from the model take the auxiliary colour; CriaElemento switches an object to
    // the principal colour when it is read.
    FView.SetCorCaneta(h, CorDe(getConfiguracao().CorElementoAuxiliar));

    auto cantos = [&](const TPonto &a, const TPonto &b) {
        // Corner b becomes a width and height measured from corner a, which are negative when b
        // lies left of or above a.
        FView.SetRetangulo(h, mm_to_DpiX(a.GetX()), mm_to_DpiY(a.GetY()), mm_to_DpiX(b.GetX() - a.GetX()),
                           mm_to_DpiY(b.GetY() - a.GetY()));
    };
    if (reta != nullptr) {
        FView.SetTipo(h, TTipoObjetoVetorial::Reta);
        cantos(reta->GetP1(), reta->GetP2());
    } else if (ponto != nullptr) {
        FView.SetTipo(h, TTipoObjetoVetorial::Reta);
        // A point becomes a line object of zero width and height at its position.
        FView.SetRetangulo(h, mm_to_DpiX(ponto->GetX()), mm_to_DpiY(ponto->GetY()), 0, 0);
    } else if (poliLinha != nullptr) {
        FView.SetTipo(h, TTipoObjetoVetorial::PoliLinha);
        QVector<QPoint> pontos;
        const TListaDePontos &vertices = poliLinha->GetPontos();
        for (int i = 0; i < vertices.GetCount(); ++i)
            pontos << QPoint(mm_to_DpiX(vertices.GetItems(i)->GetX()), mm_to_DpiY(vertices.GetItems(i)->GetY()));
        FView.SetPontos(h, pontos);
    } else {
        // Everything not matched above lands here and is dereferenced as a square, so only the
        // four drawable kinds may reach this method.
        FView.SetTipo(h, TTipoObjetoVetorial::Retangulo);
        cantos(quadrado->GetP1(), quadrado->GetP2());
    }
}

void TVetorizador::Apagar(int32_t idObjeto)
{
    // An object already gone is no harm: there is nothing left to erase.
    if (idObjeto == TElementoGrafico::IDObjetoNaoExibido || !FView.ExisteObjeto(idObjeto))
        return;
    FView.RemoverObjeto(idObjeto);
}

void TVetorizador::ApagarTodosObjetos()
{
    FView.RemoverTodosObjetos();
}

void TVetorizador::LimparSelecaoDeObjetos()
{
    FView.DesselecionarObjetos();
}

int TVetorizador::ObjectsCount() const
{
    return FView.QtdObjetos();
}

int32_t TVetorizador::GetObjFromIndex(int index) const
{
    return FView.ObjetoNaPosicao(index);
}

std::unique_ptr<TElementoGrafico> TVetorizador::CriaElemento(int32_t idObjeto)
{
    // The element keeps the real handle, also when asked for the last object.
    const int32_t h = idObjeto == HandleUltimoObjeto ? FView.ObjetoNaPosicao(FView.QtdObjetos() - 1) : idObjeto;
    // Every object the user drew shows in the principal colour once read.
    FView.SetCorCaneta(h, CorDe(getConfiguracao().CorElementoPrincipal));
    // Vertices are read for every type but used only for a polyline; lines and rectangles come
    // from the view's two corners.
    const QVector<QPoint> pontos = FView.GetPontos(h);
    // Each pixel point becomes a new millimetre point, handed over to the polyline's list.
    auto mm = [this](const QPoint &p) { return std::make_unique<TPonto>(DpiX_to_mm(p.x()), DpiY_to_mm(p.y())); };
    std::unique_ptr<TElementoGrafico> elemento;
    switch (FView.GetTipo(h)) {
    case TTipoObjetoVetorial::Reta:
    case TTipoObjetoVetorial::Retangulo: {
        QPoint p1;
        QPoint p2;
        FView.GetCantos(h, p1, p2);
        const double x1 = DpiX_to_mm(p1.x());
        const double y1 = DpiY_to_mm(p1.y());
        const double x2 = DpiX_to_mm(p2.x());
        const double y2 = DpiY_to_mm(p2.y());
        if (FView.GetTipo(h) == TTipoObjetoVetorial::Reta)
            elemento = std::make_unique<TReta>(x1, y1, x2, y2);
        else
            elemento = std::make_unique<TQuadrado>(x1, y1, x2, y2);
        break;
    }
    case TTipoObjetoVetorial::PoliLinha: {
        auto poliLinha = std::make_unique<TPoliLinha>();
        for (const QPoint &p : pontos)
            poliLinha->GetPontos().Add(mm(p));
        elemento = std::move(poliLinha);
        break;
    }
    }
    // Only kinds the marking understands may be read.
    if (elemento == nullptr)
        RecusarObjetoLido();
    // The element carries the resolved handle, so later Desenhar or Apagar calls reach this same
    // object.
    elemento->SetIDObjeto(h);
    return elemento;
}

int TVetorizador::QtdObjetosSelecionados() const
{
    return FView.QtdSelecionados();
}

int32_t TVetorizador::IDObjetoSelecionado(int index) const
{
    return FView.SelecionadoNaPosicao(index);
}

int TVetorizador::GetDpiX() const
{
    return FView.GetDpiX();
}

int TVetorizador::GetDpiY() const
{
    return FView.GetDpiY();
}

void TVetorizador::SetSelecaoDeArea(bool ativa)
{
    FSelecaoDeArea = ativa;
    AplicarModo();
}

bool TVetorizador::GetSelecaoDeArea() const
{
    return FSelecaoDeArea;
}

bool TVetorizador::PossuiAreaSelecionada() const
{
    return FView.TemSelecao();
}

QRect TVetorizador::AreaSelecionada() const
{
    return FView.GetSelecao();
}

void TVetorizador::LimparAreaSelecionada()
{
    FView.LimparSelecao();
}

void TVetorizador::MostrarTestesConfirmados(const TTestes &testes, const TTeste *exceto)
{
    // The list is built whole and handed to the view in one call.
    std::vector<RTesteConfirmado> confirmados;
    for (int i = 0; i < testes.GetCount(); ++i) {
        const TTeste *teste = testes.GetItems(i);
        // The test being marked is left out by pointer identity, not by name.
        if (teste == exceto)
            continue;
        RTesteConfirmado confirmado;
        confirmado.Nome = QStringLiteral("%1 da Mão %2").arg(teste->GetNome(), NomeMao(teste->GetMao()));
        // The stored corners are sheet pixels; normalizing gives a valid top-left and size
        // whichever corner was stored first.
        const QRect area(QPoint(teste->GetX1(), teste->GetY1()), QPoint(teste->GetX2(), teste->GetY2()));
        confirmado.Area = area.normalized();
        const bool girada = AreaGiradaParaMarcar(teste->GetMao(), teste->GetTipoDeTeste());
        // As the marking drew it in its area, then back to the sheet: the
        // same pixels the user pointed at.
        auto naFolha = [&](const TPonto &p) {
            QPoint pixel(mm_to_DpiX(p.GetX()), mm_to_DpiY(p.GetY()));
            if (girada)
                pixel = QPoint(confirmado.Area.width() - 1 - pixel.x(), confirmado.Area.height() - 1 - pixel.y());
            return pixel + confirmado.Area.topLeft();
        };
        const TElementosTeste &elementos = teste->GetElementos();
        for (int j = 0; j < elementos.GetCount(); ++j) {
            const TElementoGrafico *elemento = elementos.GetItems(j);
            RTesteConfirmado::RForma forma;
            if (const auto *reta = dynamic_cast<const TReta *>(elemento)) {
                forma.Pontos = {naFolha(reta->GetP1()), naFolha(reta->GetP2())};
            } else if (const auto *ponto = dynamic_cast<const TPonto *>(elemento)) {
                // Lines and points keep the form's default type; polylines and squares set their
                // own.
                forma.Pontos = {naFolha(*ponto)};
            } else if (const auto *poliLinha = dynamic_cast<const TPoliLinha *>(elemento)) {
                forma.Tipo = TTipoObjetoVetorial::PoliLinha;
                const TListaDePontos &vertices = poliLinha->GetPontos();
                for (int k = 0; k < vertices.GetCount(); ++k)
                    forma.Pontos << naFolha(*vertices.GetItems(k));
            } else if (const auto *quadrado = dynamic_cast<const TQuadrado *>(elemento)) {
                forma.Tipo = TTipoObjetoVetorial::Retangulo;
                forma.Pontos = {naFolha(quadrado->GetP1()), naFolha(quadrado->GetP2())};
            } else {
                // Unknown element kinds are skipped, and the test is still shown with its name and
                // area even if no shape remains.
                continue;
            }
            confirmado.Formas.push_back(std::move(forma));
        }
        confirmados.push_back(std::move(confirmado));
    }
    FView.SetTestesConfirmados(std::move(confirmados));
}
