"Too many",40000,99999
