"L’Amérique – 1528…",3,3
\Où Álvar Núñez Cabeza de Vaca échoua-t-il…?\
Sur l’île de Galveston
  Au Québec
   À Terre-Neuve
  \Qui écrivit « La Relación » en 1542,
\de retour en Espagne ?\
Álvar Núñez Cabeza de Vaca
Ödön Őry
“Jacques” Cartier
\Combien l’expédition coûta-t-elle ?\
1 000 €
Trois ‰
Rien…
