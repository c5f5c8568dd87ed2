#pragma once

class TPonto;

// The infinite line A·x + B·y + C = 0, kept together with y = M·x + Q.
// A and B are never both zero; B is zero exactly for a vertical line, whose
// M and Q are then positive infinity. A plain value: copying it is cheap.
class TEquacaoReta
{
public:
    // The line through two points; vertical when both have exactly the same x.
    TEquacaoReta(const TPonto &p1, const TPonto &p2);
    TEquacaoReta(double a, double b, double c);
    TEquacaoReta(double m, double q);
    // The line through a point with the given slope.
    TEquacaoReta(const TPonto &p, double m);

    static double CalcM(double x1, double y1, double x2, double y2);

    // Raises EEquacaoRetaInvalida when A and B are both zero.
    void SetABC(double a, double b, double c);
    void SetMQ(double m, double q);
    void SetMPonto(const TPonto &p, double m);

    double GetA() const { return FA; }
    double GetB() const { return FB; }
    double GetC() const { return FC; }
    // Positive infinity for a vertical line.
    double GetM() const { return FM; }
    // Raises EValorInexistenteParaAReta for a vertical line.
    double GetQ() const;
    double GetY(double x) const;
    // Not meant for a horizontal line (A = 0).
    double GetX(double y) const;

    // Exact verticality: the slope is infinite.
    bool RetaVertical() const;
    // Both vertical, or slopes within 0.006 of each other.
    bool EParalela(const TEquacaoReta &outra) const;
    // Raises EPontoDeInterseccaoInexistente for parallel lines.
    void Interseccao(const TEquacaoReta &outra, double &x, double &y) const;

    static constexpr double ToleranciaParalelas = 0.006;

private:
    void SetMPonto(double px, double py, double m);
    void CalcularMQ();
    void CalcularABC();

    double FA = 0;
    double FB = 0;
    double FC = 0;
    double FM = 0;
    double FQ = 0;
};
