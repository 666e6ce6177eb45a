"The Cabots" 1497,1,2,
\Where did John Cabot land in 1497?\ Newfoundland
Newfoundland
Labrador
