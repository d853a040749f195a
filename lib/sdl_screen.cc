// Placeholder until the SDL screen lands.
namespace samples {}
